#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::sharedKit
{

class PluginProcessor;

/** One button bound to a boolean parameter. It fires on mouse-down, toggles on each click, and its
    tooltip follows the toggle state. Built for an ID that names no parameter, the button still
    toggles but changes nothing.
*/
class PluginToggleControl : public juce::Component,
                            public juce::Button::Listener
{
public:
    /** Takes ownership of the button, which may be of any type. */
    PluginToggleControl (PluginProcessor& processor,
                         const juce::String& parameterID,
                         juce::Button* buttonToUse,
                         const juce::String& offText,
                         const juce::String& onText);
    ~PluginToggleControl() override;

    const juce::String& getParameterID() const noexcept { return paramID; }
    juce::Button& getButton() const noexcept { return *button; }

    void resized() override;

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;

private:
    const juce::String paramID;
    juce::String textOff;
    juce::String textOn;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};

} // namespace mk::sharedKit
