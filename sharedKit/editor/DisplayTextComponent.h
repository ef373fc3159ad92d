#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** A read-only, scrollable box of plain text on a rounded background. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CBDEF31,
        textColourId = 0x0CBDEF32
    };

    DisplayTextComponent();

    /** Shows the text as it is, without notifying the editor's listeners. */
    void setText (const juce::String& text);

    juce::TextEditor& getTextEditor() noexcept { return textEditor; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::TextEditor textEditor { juce::String() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};

} // namespace mk::sharedKit
