#pragma once

#include <pavo/analysis/FrequencyScale.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace mk::pavo
{

/** The frequency ruler beside the spectrogram: labels both ends of the displayed range and every
    1-2-5 frequency inside it, each at its height on the current axis. It follows the container's
    FrequencyScale. Buffered to an image, so the labels are drawn again only after a change of the
    scale or of the size, not with every spectrogram frame.

    Message thread only.
*/
class FreqScaleComponent : public juce::Component,
                           public FrequencyScale::Listener,
                           public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2733209
    };

    /** The scale must outlive the ruler. */
    explicit FreqScaleComponent (FrequencyScale* scale);
    ~FreqScaleComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void frequencyScaleChanged (FrequencyScale*) override;
    void handleAsyncUpdate() override;

    /** The frequencies labelled for a range: both ends and every 1-2-5 frequency strictly inside,
        ascending; empty for an empty or inverted range.
    */
    static std::vector<float> computeTicks (float minHz, float maxHz);

    /** "0", "50", "500" below 995 Hz; "1k", "1.5k", "22.1k" from there on. */
    static juce::String getLabelText (float hz);

    /** The font of the scale labels, shared with the keyboard scale: the product look-and-feel's
        monospaced font, 0.8 of the smaller of the category font height (at least 15) and the
        component's height.
    */
    static void updateLabelFont (const juce::Component& component, juce::Font& font);

    struct Label
    {
        juce::String text;
        juce::Rectangle<int> box;
    };

    /** The labels paint draws, in tick order: both ends always, the others unless they crowd the
        edges (within 4 font heights of the bottom or 2 of the top). Each box is 2 font heights
        high, centred on its tick and kept inside the strip.
    */
    std::vector<Label> getVisibleLabels() const;

    const std::vector<float>& getTicks() const noexcept { return ticks; }
    const juce::Font& getFont() const noexcept { return font; }

private:
    void updateTicks();

    FrequencyScale* scale;
    std::vector<float> ticks;
    juce::Font font { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqScaleComponent)
};

} // namespace mk::pavo
