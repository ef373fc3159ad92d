#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace mk::sharedKit
{

/** A one-line status strip that shows the tooltip of the component under the mouse instead of a
    pop-up window. Text between "**" markers is drawn bold in a brighter colour. Without a tooltip
    the strip shows its default text, or hides itself when hideWhenEmpty is set.
*/
class TooltipDisplayComponent : public juce::Component,
                                public juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C32AADA,
        textColourId = 0x0C32AADB,
        boldTextColourId = 0x0C32AADC,
        defaultTextColourId = 0x0C32AADD
    };

    /** isThisProcessInForeground: while it answers false, every tooltip counts as empty. */
    explicit TooltipDisplayComponent (std::function<bool()> isThisProcessInForeground = {});
    ~TooltipDisplayComponent() override;

    /** Lays the text out again from the current tooltip, defaultText and hideWhenEmpty. */
    void updateText();

    /** Shown while no tooltip applies; call updateText after changing it. */
    juce::String defaultText;

    /** Makes the strip invisible while it has nothing to show; acts in updateText. */
    bool hideWhenEmpty = false;

    const juce::AttributedString& getAttributedText() const noexcept { return attributedText; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void timerCallback() override;

private:
    std::function<bool()> isInForeground;
    juce::String currentText;
    juce::Font regularFont;
    juce::Font boldFont;
    const juce::Component* lastComponentUnderMouse = nullptr; // compared, never dereferenced
    juce::String lastTip;
    juce::AttributedString attributedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};

} // namespace mk::sharedKit
