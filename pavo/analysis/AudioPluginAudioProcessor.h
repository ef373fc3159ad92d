#pragma once

#include "DisplayTick.h"
#include "FFTProcessor.h"
#include "GuardedCallback.h"
#include "LocalisedStringsManager.h"
#include "SpectrogramImageBuilder.h"
#include "UIView.h"

#include <sharedKit/processor/PluginGlobalSettings.h>
#include <sharedKit/processor/PluginProcessor.h>

#include <array>
#include <atomic>
#include <memory>

namespace mk::pavo
{

/** The analyser's processor: passes the audio through, mixes it to mono and feeds the analysis
    thread, whose frames the image thread turns into the picture the editor shows. It binds six
    parameters to the two engine objects and publishes the flags the editor reads and writes.

    Aligned to 128 bytes because the image builder it owns keeps its triple buffer on separate
    128-byte lines; plain new and delete then use the matching aligned allocation.
*/
class alignas (128) AudioPluginAudioProcessor : public sharedKit::PluginProcessor
{
public:
    /** The FFT sizes of the "fftSize" choices; the empty choices beyond the last select it. */
    static constexpr std::array<int, 6> fftSizes { 256, 512, 1024, 2048, 4096, 8192 };

    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    static sharedKit::PresetLocations getPresetLocations();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Registers for every parameter, then selects the user's preferred colour map. */
    void addParameterListeners() override;
    juce::String getReleaseNotesUrl() const override;
    juce::String getProductPageUrl() const override;

    /** The host's preparing thread. */
    void onPrepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** The rate the analysis works at, and so the picture: its default until the host prepares
        with a usable rate. The editor's ruler, keyboard and slider texts follow it.
    */
    double getDisplaySampleRate() const noexcept override { return fftProcessor.getSampleRate(); }

    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) override { return 0; }

    /** Audio thread: allocates nothing (unless a block is longer than announced in prepare) and
        locks nothing but the analysis thread's settings spin lock, when the FFT size changes.
    */
    void onProcessBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    int getReleaseYear() const override { return 2025; }
    juce::String getAboutText() const override;
    sharedKit::PluginEditor* createPluginEditor() override;

    /** Adds the "UIVIEW" child to the "Settings" tree: host state only, never in presets. */
    static void initialiseSettings (juce::ValueTree& settings);

    /** Floor and ceiling to both engine objects; nothing until both parameters are known. */
    void updateGainRange();

    /** Any thread: while inactive (no spectrogram view showing) the audio only passes through
        and nothing is analysed.
    */
    void setDisplayInactive (bool inactive) noexcept { displayInactive.store (inactive); }
    bool isDisplayInactive() const noexcept { return displayInactive.load(); }

    /** Any thread: auto-freeze is on and the host is not playing, as of the last analysed block. */
    bool isAutoFreezeActive() const noexcept { return autoFreezeActive.load(); }

    /** The FFT size an "fftSize" choice index selects; out-of-range indices are clamped. */
    static int getFftSizeForIndex (int index) noexcept;

    //==============================================================================
    /** Called with the new rate from whichever thread the host prepares on. The editor side sets
        it and clears it before it goes; once cleared, it is neither running nor called again.
    */
    GuardedCallback<double> onSampleRateChanged;

private:
    sharedKit::PluginGlobalSettings settingsHandle;
    double lastSampleRate = 0.0;

public:
    FFTProcessor fftProcessor;
    DisplayTick displayTick;
    SpectrogramImageBuilder imageBuilder { fftProcessor, &displayTick };

private:
    bool isPlaying = false; // audio thread only
    std::atomic<bool> displayInactive { true };
    juce::AudioParameterChoice* fftSizeParameter = nullptr;
    juce::AudioParameterBool* freezeParameter = nullptr;
    juce::AudioParameterBool* autoFreezeParameter = nullptr;
    std::atomic<bool> autoFreezeActive { false };
    juce::AudioParameterFloat* floorParameter = nullptr;
    juce::AudioParameterFloat* ceilingParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> drawModeAttachment, freqScaleAttachment, floorAttachment,
        ceilingAttachment, minFreqAttachment, maxFreqAttachment;
    juce::AudioParameterChoice* colourMapParameter = nullptr;
    juce::AudioParameterChoice* modeParameter = nullptr;
    juce::AudioBuffer<float> monoBuffer; // audio thread, sized by prepare

public:
    data::UIView view;

private:
    LocalisedStringsManager translations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};

} // namespace mk::pavo
