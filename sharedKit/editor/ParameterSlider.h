#pragma once

#include "AnimatedComponent.h"
#include "ComponentIgnoringRightButton.h"

namespace mk::sharedKit
{

/** The slider of PluginSliderControl: rotary (dragged horizontally or vertically) with its text
    below, leaving right-button and Ctrl+Alt presses to the host. Over a two- or three-value slider
    it tracks which thumb lies nearest the mouse and shows that thumb's tooltip. Its animator stays
    idle: nothing attaches it.
*/
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    ParameterSlider();
    ~ParameterSlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** 0 for other styles or the middle value, 1 the lower thumb, 2 the upper thumb. A mouse
        exactly between the two thumbs of a two-value slider picks the upper one.
    */
    int getNearestThumb (juce::Point<float> mousePosition) const;

    /** 0 none (or the middle value), 1 the lower thumb, 2 the upper thumb. */
    int getHoveredThumb() const noexcept { return hoveredThumb; }

    /** The tooltips shown while the mouse is nearest the lower or the upper thumb. */
    void setThumbTooltips (const juce::String& minThumb, const juce::String& maxThumb);

private:
    void removeBubbleShadow();

    int hoveredThumb = 0;
    juce::String minThumbTooltip;
    juce::String maxThumbTooltip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};

} // namespace mk::sharedKit
