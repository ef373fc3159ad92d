#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace mk::sharedKit
{
class PluginProcessor;
}

namespace mk::pavo
{

/** The "2x" label of the settings panel: white while high-resolution rendering ("hiDPI") is on,
    grey while off; a click flips it as one undoable gesture. Without a "hiDPI" choice parameter
    it stays grey and a click does nothing.
*/
class RetinaParamLabel : public juce::Label
{
public:
    explicit RetinaParamLabel (sharedKit::PluginProcessor& processor);
    ~RetinaParamLabel() override;

    void mouseDown (const juce::MouseEvent&) override;

private:
    void updateColour();

    juce::AudioParameterChoice* hiDpiParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> hiDpiAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RetinaParamLabel)
};

} // namespace mk::pavo
