/*
 * Builds two buttons that fire on mouse-down from one chevron path: the previous button uses the
 * next button's chevron rotated half a turn. resized splits the width between them. A click
 * forwards to the owner's onPrevious or onNext; while that callback is unset, the click does
 * nothing.
 */
#include "CyclingArrowsComponent.h"

#include <sharedKit/editor/IconButtonImages.h>

namespace mk::pavo
{

namespace
{
const juce::Colour arrowColour { 0xFF808080 };
// The arrows darken under the mouse.
const juce::Colour arrowHoverColour { 0xFF767676 };

/** A chevron pointing right, to the next choice. */
juce::Path createArrow()
{
    // The fourth point pulls back to x 1.5 rather than 0, so the shape is a notched arrowhead with
    // its tip at (6, 5), not a solid triangle.
    juce::Path arrow;
    arrow.startNewSubPath (0.0f, 0.0f);
    arrow.lineTo (6.0f, 5.0f);
    arrow.lineTo (0.0f, 10.0f);
    arrow.lineTo (1.5f, 5.0f);
    arrow.closeSubPath();
    return arrow;
}
} // namespace

CyclingArrowsComponent::CyclingArrowsComponent()
{
    // Opaque is correct because paint fills every pixel with the background colour, including any
    // gap between the buttons.
    setOpaque (true);

    auto arrow = createArrow();

    nextButton.setTriggeredOnMouseDown (true);
    sharedKit::setIconButtonImages (nextButton, arrow, arrowColour, arrow, arrowColour, arrowHoverColour, arrowHoverColour);
    nextButton.onClick = [this]
    {
        if (onNext != nullptr)
            onNext();
    };
    addAndMakeVisible (nextButton);

    // The next button was set up with the unrotated path first. Turned half a turn about the
    // origin, the same chevron points left, to the previous choice.
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));

    previousButton.setTriggeredOnMouseDown (true);
    sharedKit::setIconButtonImages (previousButton, arrow, arrowColour, arrow, arrowColour, arrowHoverColour, arrowHoverColour);
    previousButton.onClick = [this]
    {
        if (onPrevious != nullptr)
            onPrevious();
    };
    addAndMakeVisible (previousButton);
}

CyclingArrowsComponent::~CyclingArrowsComponent() = default;

void CyclingArrowsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void CyclingArrowsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The previous button takes the left half, rounded down: a width of 25 gives 12.
    const auto previousWidth = juce::jmin (w, (int) ((float) w * 0.5f));
    previousButton.setBounds (0, 0, previousWidth, h);

    // The next button gets the same width, aligned right, so an odd width leaves a one-pixel
    // background column: 25 gives buttons over 0..12 and 13..25.
    const auto nextWidth = juce::jmin (w - previousWidth, previousWidth);
    nextButton.setBounds (w - nextWidth, 0, nextWidth, h);
}

} // namespace mk::pavo
