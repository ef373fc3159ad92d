#pragma once

#include "LocalisedStringsManager.h"
#include "UIView.h"

#include <sharedKit/processor/PluginProcessor.h>

namespace mk::pavo
{

/** The analyser's processor. Aligned to 128 bytes because the image builder it owns keeps its
    triple buffer on separate 128-byte lines; plain new and delete then use the matching aligned
    allocation.
*/
class alignas (128) AudioPluginAudioProcessor : public sharedKit::PluginProcessor
{
public:
    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    static sharedKit::PresetLocations getPresetLocations();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::String getReleaseNotesUrl() const override;
    juce::String getProductPageUrl() const override;
    void onPrepareToPlay (double sampleRate, int maximumBlockSize) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) override { return 0; }
    void onProcessBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    int getReleaseYear() const override { return 2025; }
    juce::String getAboutText() const override;
    sharedKit::PluginEditor* createPluginEditor() override;

    /** Adds the "UIVIEW" child to the "Settings" tree: host state only, never in presets. */
    static void initialiseSettings (juce::ValueTree& settings);

    //==============================================================================
    data::UIView view;

private:
    LocalisedStringsManager translations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};

} // namespace mk::pavo
