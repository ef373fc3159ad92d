#pragma once

#include "AnimatedComponent.h"
#include "ComponentIgnoringRightButton.h"

namespace mk::sharedKit
{

/** A text button that fires on mouse-down, leaves the right button to the host and tells its
    look-and-feel how long ago the mouse entered, left or pressed it. The animator, a later base,
    goes before the button it watches.
*/
class AnimatedTextButton : public AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>>
{
public:
    /** Phases of this length unless attachAnimator is called again (the button bars use 160). */
    static constexpr int defaultAnimationMs = 120;

    explicit AnimatedTextButton (const juce::String& buttonText);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedTextButton)
};

} // namespace mk::sharedKit
