#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace mk::sharedKit
{

/** A small panel that asks the user to confirm something: a message and two buttons. The left
    button answers false, the right one true. Its layout belongs to the look-and-feel.
*/
class ConfirmDialogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CEF0210,
        textColourId = 0x0CEF14A0
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void layoutConfirmDialog (ConfirmDialogComponent& dialog,
                                          juce::Label& message,
                                          juce::Button& first,
                                          juce::Button& second) = 0;
    };

    ConfirmDialogComponent (const juce::String& message, const juce::String& firstButtonText, const juce::String& secondButtonText);

    /** The answer: false for the first button, true for the second. */
    std::function<void (bool)> onResult;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    void refreshColours();

private:
    juce::Label messageLabel;
    juce::TextButton firstButton, secondButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialogComponent)
};

} // namespace mk::sharedKit
