/*
 * Keeps the three paths and the margins of a path button and hands its painting to this library's
 * LookAndFeel. The button picks a background colour from its press and hover state, then the
 * look-and-feel draws the background and the fitted path in that order. Each setter repaints, so a
 * change shows at once.
 */
#include "FilledPathButton.h"

#include "LookAndFeel.h"

namespace mk::sharedKit
{

FilledPathButton::FilledPathButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

void FilledPathButton::setPaths (const juce::Path& normal, const juce::Path& on, const juce::Path& over)
{
    normalPath = normal;
    onPath = on;
    overPath = over;
    repaint();
}

void FilledPathButton::setMargins (const juce::BorderSize<float>& newMargins)
{
    margins = newMargins;
    repaint();
}

void FilledPathButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Only this library's LookAndFeel has drawFilledPathButton, so under any other look-and-feel
    // the button paints nothing.
    auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel());

    if (framework == nullptr)
        return;

    // Pressed wins over hovered: a button held down under the mouse uses backgroundDownColourId.
    const auto backgroundId = shouldDrawButtonAsDown          ? backgroundDownColourId
                            : shouldDrawButtonAsHighlighted ? backgroundOverColourId
                                                            : backgroundColourId;

    framework->drawButtonBackground (g, *this, findColour (backgroundId), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    framework->drawFilledPathButton (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, margins);
}

} // namespace mk::sharedKit
