#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::pavo
{

/** The bubble that shows the frequency under the mouse over the spectrogram. It takes no mouse
    clicks; its owner places it and sizes it to the text through setText.
*/
class FreqReadoutPopup : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x02765412,
        textColourId = 0x02765413
    };

    FreqReadoutPopup();

    /** Keeps the position and the height; the width becomes that of the text (at least the
        height) plus half the height.
    */
    void setText (const juce::String& newText, juce::Justification newJustification);

    const juce::String& getText() const noexcept { return text; }
    juce::Justification getJustification() const noexcept { return justification; }
    const juce::Font& getFont() const noexcept { return font; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Font font { 14.0f };
    juce::String text;
    juce::Justification justification { juce::Justification::centredLeft };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqReadoutPopup)
};

} // namespace mk::pavo
