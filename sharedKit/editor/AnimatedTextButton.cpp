/*
 * Builds the button with its default animation length and fires it on mouse-down.
 */
#include "AnimatedTextButton.h"

namespace mk::sharedKit
{

AnimatedTextButton::AnimatedTextButton (const juce::String& buttonText)
    : AnimatedComponent (buttonText)
{
    attachAnimator (defaultAnimationMs);
    setTriggeredOnMouseDown (true);
}

} // namespace mk::sharedKit
