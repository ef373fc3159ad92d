#pragma once

#include "LocalisedStringsManager.h"
#include "PluginGlobalSettings.h"
#include "PresetLocations.h"
#include "PresetsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>
#include <memory>

namespace mk::sharedKit
{

class PluginEditor;

/** The framework's audio-processor base: buses, parameter tree, host state and presets, the
    per-user settings, translations and the bypass delay line. A product implements the hooks.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    using TreeInitialiser = std::function<void (juce::ValueTree&)>;

    PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     PresetLocations presetLocations,
                     TreeInitialiser initialiseData,
                     TreeInitialiser initialiseSettings);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** Hosts list the one program by this name: the product's. */
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Hooks for the product, in the order the framework calls on them.

    /** Called by the plug-in entry once the processor is fully constructed. */
    virtual void addParameterListeners();
    virtual juce::String getReleaseNotesUrl() const = 0;
    virtual juce::String getProductPageUrl() const = 0;
    virtual void onPrepareToPlay (double sampleRate, int maximumBlockSize) = 0;
    virtual int getMaxLatencySamples (const juce::dsp::ProcessSpec&) = 0;
    /** Audio thread. */
    virtual void onProcessBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) = 0;
    virtual int getReleaseYear() const = 0;
    virtual juce::String getAboutText() const;
    virtual juce::String getAdditionalInfoText() const { return {}; }
    virtual juce::String getVersionString (bool removeWhitespace) const;
    virtual bool isBeta() const { return false; }
    virtual int getBetaNumber() const { return 0; }
    virtual PluginEditor* createPluginEditor() = 0;
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forHost);
    virtual void restoreFromXml (const juce::XmlElement& xml, bool forHost);
    virtual void preprocessDataTree (juce::ValueTree /*incoming*/) {}
    virtual void preprocessSettingsTree (juce::ValueTree /*incoming*/) {}
    /** The caller owns the result. */
    virtual juce::XmlElement* createInfoXml() const;

    //==============================================================================
    /** Binds a parameter to a callback that runs on the message thread: once now with the current
        value, then on every change. Null (and the callback never runs) when no such parameter.
    */
    std::unique_ptr<juce::ParameterAttachment> createParameterAttachment (const juce::String& parameterID,
                                                                          std::function<void (float)> callback);

    /** The hidden "internal" parameter that the interface nudges to tell the host that the view
        state changed.
    */
    static std::unique_ptr<juce::AudioParameterFloat> createInternalParam();

    juce::AudioParameterChoice* getChoiceParameter (const juce::String& parameterID) const;
    juce::AudioParameterBool* getBoolParameter (const juce::String& parameterID) const;

    /** Any thread: the sample rate an editor labels frequencies with. Here the rate of the last
        prepareToPlay with a positive rate, 0 before one; a product that works at a rate of its own
        before the host prepares answers that instead, so that its editor never shows an empty
        range. The message thread reads this, never getSampleRate, which the host's preparing
        thread writes unguarded.
    */
    virtual double getDisplaySampleRate() const noexcept { return preparedSampleRate.load(); }

    int getDefaultEditorWidth() const;
    int getDefaultEditorHeight() const;

    /** The state element's tag: the product name without spaces, underscores, hyphens or colons. */
    static juce::String getStateTag();

    /** Merges source into target, keeping the target's identity (and so its listeners). */
    static void mergeValueTree (juce::ValueTree& target, const juce::ValueTree& source, juce::UndoManager* undo = nullptr);

    /** Audio thread: runs the block through the latency delay line, as a bypassed processor must. */
    void processThroughBypassDelay (juce::AudioBuffer<float>& buffer) noexcept;

    static constexpr int fallbackEditorWidth = 1050;
    static constexpr int fallbackEditorHeight = 900;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;
    juce::ValueTree dataTree { "Data" };
    juce::ValueTree settingsTree { "Settings" };
    LocalisedStringsManager localisation;
    PluginGlobalSettings globalSettings;
    juce::UndoManager undoManager;
    PresetsManager presetsManager;
    int lastEditorWidth = -1;
    int lastEditorHeight = -1;
    juce::StringArray lockedParams;

    /** Called by processBlock once after each state load. */
    void reset() override = 0;

private:
    void restoreParameters (const juce::ValueTree& state);
    juce::String getBuildDate() const;

    std::atomic<bool> stateLoaded { false };
    std::atomic<double> preparedSampleRate { 0.0 };
    int maxBypassLatency = 0;
    int bypassChannels = 0; // the line's channels, as of the last prepare
    std::unique_ptr<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> bypassDelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace mk::sharedKit
