#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::pavo
{

/** A rounded gradient of one colour map, optionally with the map's name at its right (the entries
    of the colour-map menu); without the name it shows the current map under the chooser.
*/
class ColourMapPreviewComponent : public juce::Component
{
public:
    enum ColourIds
    {
        /** Behind the gradient when no name shows; with a name the menu's background is used. */
        backgroundColourId = 0x2731072
    };

    ColourMapPreviewComponent (int mapIndex, bool showName);
    ~ColourMapPreviewComponent() override;

    /** Shows another map: index, name and gradient. An index outside 0..45 shows map 0. */
    void setMapIndex (int newMapIndex);
    int getMapIndex() const noexcept { return mapIndex; }

    /** Rebuilds the gradient for the current map and repaints. */
    void updateGradient();

    juce::Rectangle<float> getGradientArea() const noexcept { return gradientArea; }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::AffineTransform getGradientTransform() const;

    const bool showName;
    int mapIndex;
    juce::Label nameLabel;
    juce::FillType gradientFill;
    juce::Rectangle<float> gradientArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourMapPreviewComponent)
};

} // namespace mk::pavo
