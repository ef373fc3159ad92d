#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace mk::sharedKit
{

/** Binds a row of toggle buttons to a choice parameter as radio buttons: button i stands for
    choice i. Switching a button on sets the parameter as one complete gesture; the parameter
    switches its button on without notification.
*/
class TabAttachment : public juce::Button::Listener
{
public:
    /** Null entries are skipped, so later buttons move down one index. Every button gets the same
        radio group (derived from the parameter ID) and the parameter ID as its component ID.
    */
    TabAttachment (juce::RangedAudioParameter& parameter,
                   const std::vector<juce::Button*>& buttons,
                   juce::UndoManager* undoManager);
    ~TabAttachment() override;

    /** The radio group of a parameter ID: its hash, as an unsigned number, modulo 65535. A result
        of 0 means no radio group: the buttons then toggle independently.
    */
    static int getRadioGroupId (const juce::String& parameterID) noexcept;

    void buttonClicked (juce::Button*) override;

private:
    std::function<void (float)> parameterCallback;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Array<juce::Component::SafePointer<juce::Button>> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabAttachment)
};

} // namespace mk::sharedKit
