#pragma once

#include <pavo/analysis/FrequencyScale.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace mk::pavo
{

/** A vertical piano keyboard beside the spectrogram. Every key sits at the height of its pitch on
    the current axis and is as tall as the half-semitone band around it, so the keyboard stretches
    and squeezes with the scale type. C keys carry note names; the container highlights the key
    under a pressed mouse. Notes below 36 or above 120 are never drawn. Buffered to an image: the
    outlines are computed once per change of the scale or of the size.

    Message thread only.
*/
class KeyboardScaleComponent : public juce::Component,
                               public FrequencyScale::Listener,
                               public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2733300,
        whiteKeyColourId = 0x2733301,
        blackKeyColourId = 0x2733302,
        separatorColourId = 0x2733303,
        highlightColourId = 0x2733304,
        labelColourId = 0x2733305
    };

    struct Key
    {
        int note = 0;
        float loHz = 0.0f; // edges of the key's band, within the axis range
        float hiHz = 0.0f;
        bool isBlack = false;
        bool hasLabel = false;
        juce::Path area; // outline in component pixels
        juce::String label;
    };

    static constexpr int lowestNote = 36;
    static constexpr int highestNote = 120;

    /** The scale must outlive the keyboard. */
    explicit KeyboardScaleComponent (FrequencyScale* scale);
    ~KeyboardScaleComponent() override;

    /** Hover hook: called with the key under the mouse. */
    std::function<void (const Key&)> onMouseOverKey;

    /** The note drawn highlighted, −1 for none; repaint after setting it. */
    int highlightedNote = -1;

    const std::vector<Key>& getKeys() const noexcept { return keys; }
    const juce::Font& getFont() const noexcept { return font; }

    void mouseMove (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void frequencyScaleChanged (FrequencyScale*) override;
    void handleAsyncUpdate() override;

private:
    void rebuildKeys();

    /** The pixel row of a frequency: the top of the component is the upper bound of the axis. */
    float getRowForFrequency (float hz) const;

    FrequencyScale* scale;
    std::vector<Key> keys;
    juce::Font font { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardScaleComponent)
};

} // namespace mk::pavo
