#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace mk::sharedKit
{

/** Keeps a combo box and a choice parameter in step: item id = choice index + 1. A choice made in
    the box reaches the host as one complete gesture; a change coming from the parameter updates
    the box without being sent back.
*/
class ComboBoxAttachment : public juce::ComboBox::Listener
{
public:
    /** The choice index a value of the parameter selects. */
    using ChoiceRule = std::function<int (float value)>;

    /** The parameter must be a juce::AudioParameterChoice; the box must outlive the attachment.
        The box shows the parameter's value at once. Without a rule a value selects the nearest
        choice, and a value beyond the box's items its last item; a product whose empty choices
        past the last select something else gives its own rule.
    */
    ComboBoxAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& box, ChoiceRule rule = {});
    ~ComboBoxAttachment() override;

    void comboBoxChanged (juce::ComboBox*) override;

private:
    void parameterChanged (float newValue);

    juce::AudioParameterChoice* parameter;
    juce::ComboBox* box;
    ChoiceRule choiceRule;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxAttachment)
};

} // namespace mk::sharedKit
