#pragma once

#include "ColourMapPreviewComponent.h"

namespace mk::pavo
{

/** One entry of the colour-map menu: the map's gradient with its name. Clicking it chooses it. */
class ColourMapMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    explicit ColourMapMenuItem (int mapIndex);
    ~ColourMapMenuItem() override;

    /** 50 reference units high, seven times as wide, scaled to the editor width. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

    const ColourMapPreviewComponent& getPreview() const noexcept { return preview; }

private:
    ColourMapPreviewComponent preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourMapMenuItem)
};

} // namespace mk::pavo
