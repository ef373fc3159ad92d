#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::sharedKit
{

class PluginProcessor;

/** The framework's editor base. */
class PluginEditor : public juce::AudioProcessorEditor
{
public:
    /** The process-wide framework look-and-feel (see DefaultPluginLookAndFeel.h). */
    struct DefaultPluginLookAndFeel;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    /** Runs once the product editor is fully built, before the host shows it. */
    virtual void postCreateInit();

protected:
    juce::SharedResourcePointer<DefaultPluginLookAndFeel> defaultLookAndFeel;
    PluginProcessor& pluginProcessor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace mk::sharedKit
