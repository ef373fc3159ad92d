/*
 * Implements the rotary parameter slider. Each mouse event goes on to juce::Slider unless its
 * modifiers are ones the slider ignores. For two- and three-value styles, each mouse move finds
 * the thumb nearest the mouse along the slider's axis, stores it as hoveredThumb and switches the
 * tooltip to that thumb's text. After a move or a press has been handled, the value bubble's
 * component effect is removed.
 */
#include "ParameterSlider.h"

#include <cmath>

namespace mk::sharedKit
{

namespace
{
using Style = juce::Slider::SliderStyle;

bool isTwoValueStyle (Style style) noexcept
{
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

bool isThreeValueStyle (Style style) noexcept
{
    return style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
}

// Only the linear and two- and three-value vertical styles count as vertical; every other style,
// rotary ones included, is measured along x.
bool isVerticalStyle (Style style) noexcept
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
        || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

// Biases the thumbs apart, so that with both on one value the mouse still tells them apart.
constexpr float thumbBias = 0.1f;
} // namespace

ParameterSlider::ParameterSlider()
    : ComponentIgnoringRightButton (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow)
{
}

ParameterSlider::~ParameterSlider() = default;

int ParameterSlider::getNearestThumb (juce::Point<float> mousePosition) const
{
    const auto style = getSliderStyle();
    const auto twoValue = isTwoValueStyle (style);

    if (! (twoValue || isThreeValueStyle (style)))
        return 0;

    const auto c = isVerticalStyle (style) ? mousePosition.y : mousePosition.x;

    // The bias goes on after the offset from the mouse, so that a mouse exactly between the two
    // thumbs gives two equal distances and the tie rule, not rounding, picks the thumb.
    const auto dMin = std::abs ((getPositionOfValue (getMinValue()) - c) - thumbBias);
    const auto dMax = std::abs ((getPositionOfValue (getMaxValue()) - c) + thumbBias);

    if (twoValue)
        return dMin >= dMax ? 2 : 1;

    const auto dMid = std::abs (getPositionOfValue (getValue()) - c);

    // With three values the lower thumb wins every tie, the upper thumb wins a tie with the middle
    // value, and 0 means the middle value is nearest.
    if (dMin <= dMid && dMin <= dMax)
        return 1;

    return dMax <= dMid ? 2 : 0;
}

void ParameterSlider::setThumbTooltips (const juce::String& minThumb, const juce::String& maxThumb)
{
    minThumbTooltip = minThumb;
    maxThumbTooltip = maxThumb;
}

void ParameterSlider::removeBubbleShadow()
{
    if (auto* bubble = getCurrentPopupDisplay())
        bubble->setComponentEffect (nullptr);
}

void ParameterSlider::mouseMove (const juce::MouseEvent& event)
{
    juce::Slider::mouseMove (event);

    const auto style = getSliderStyle();

    // A disabled slider or a single-value style leaves hoveredThumb as it was.
    if (isEnabled() && (isTwoValueStyle (style) || isThreeValueStyle (style)))
    {
        const auto thumb = getNearestThumb (event.position);

        // Only a change of thumb touches the tooltip and repaints; a move to 0 keeps the tooltip
        // of the thumb hovered last.
        if (thumb != hoveredThumb)
        {
            hoveredThumb = thumb;

            if (thumb == 1)
                setTooltip (minThumbTooltip);
            else if (thumb == 2)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    // Runs after the base handler on every move, because the base handler may bring up the value
    // bubble.
    removeBubbleShadow();
}

void ParameterSlider::mouseDown (const juce::MouseEvent& event)
{
    // An ignored press never reaches the slider, so no drag starts and no bubble appears.
    if (isIgnored (event.mods))
        return;

    juce::Slider::mouseDown (event);
    removeBubbleShadow();
}

void ParameterSlider::mouseUp (const juce::MouseEvent& event)
{
    // The release is filtered with the same test, so the slider never sees an up without its
    // matching down.
    if (! isIgnored (event.mods))
        juce::Slider::mouseUp (event);
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isIgnored (event.mods) && isEnabled())
        juce::Slider::mouseDoubleClick (event);
}

} // namespace mk::sharedKit
