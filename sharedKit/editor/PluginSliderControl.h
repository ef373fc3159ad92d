#pragma once

#include "ParameterSlider.h"
#include "ParameterValueMailbox.h"
#include "TwoValueSliderAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::sharedKit
{

class PluginProcessor;

/** A ParameterSlider with a caption, bound to one parameter or, given two IDs, to a lower and an
    upper bound (TwoValueSliderAttachment). In the two-value styles it also keeps two editable value
    labels, lower and upper, which start hidden.

    IDs that name no parameter leave their part unbound: the slider then keeps its own range, and
    no value of theirs ever arrives.
*/
class PluginSliderControl : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::AudioProcessorValueTreeState::Listener,
                            public juce::Label::Listener
{
public:
    PluginSliderControl (PluginProcessor& processor, const juce::StringArray& parameterIDs, const juce::String& labelText);
    PluginSliderControl (PluginProcessor& processor, const juce::String& parameterID, const juce::String& labelText);
    ~PluginSliderControl() override;

    ParameterSlider& getSlider() const noexcept { return *slider; }
    juce::Label& getLabel() noexcept { return label; }
    const juce::StringArray& getParameterIDs() const noexcept { return paramIDs; }

    /** The lower (0) or upper (1) value label; null outside the two-value styles. */
    juce::Label* getValueLabel (int index) const noexcept { return valueLabels[index]; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Any thread: the value labels follow the parameters on the message thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override {}

private:
    void showValueText (int index, float value);

    PluginProcessor& processor;
    const juce::StringArray paramIDs;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<TwoValueSliderAttachment> twoValueAttachment;
    juce::Label label;
    juce::OwnedArray<juce::Label> valueLabels;
    juce::Array<juce::RangedAudioParameter*> parameters;

    // Formatting a value and touching a label belong on the message thread, never the audio thread.
    std::unique_ptr<ParameterValueMailbox> valueTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};

} // namespace mk::sharedKit
