#include "AudioPluginAudioProcessor.h"

#include "ParameterIDs.h"
#include "Params.h"

#include <sharedKit/editor/PluginEditor.h>
#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/PresetFolders.h>

#include <algorithm>
#include <cmath>

namespace mk::pavo
{

namespace
{
constexpr auto makerName = "Morvek";
constexpr auto productName = "Pavo";
} // namespace

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : sharedKit::PluginProcessor (createParameterLayout(), getPresetLocations(), {}, initialiseSettings),
      view (settingsTree.getOrCreateChildWithName (ViewIDs::uiView, nullptr), &undoManager)
{
    fftSizeParameter = getChoiceParameter (ParameterIDs::fftSize.getParamID());
    freezeParameter = getBoolParameter (ParameterIDs::freeze.getParamID());
    autoFreezeParameter = getBoolParameter (ParameterIDs::autoFreeze.getParamID());
    colourMapParameter = getChoiceParameter (ParameterIDs::colourMap.getParamID());
    modeParameter = getChoiceParameter (ParameterIDs::mode.getParamID());
    jassert (fftSizeParameter != nullptr && freezeParameter != nullptr && autoFreezeParameter != nullptr
             && colourMapParameter != nullptr && modeParameter != nullptr);

    // "freeze" is a live control and "internal" only signals view changes to the host: no
    // restored state or preset may change either.
    for (const auto& id : { ParameterIDs::freeze, ParameterIDs::internal })
        lockedParams.addIfNotAlreadyThere (id.getParamID());

    // Each attachment calls its reaction once now, so the engine starts with the current values.
    drawModeAttachment = createParameterAttachment (ParameterIDs::drawMode.getParamID(), [this] (float value)
                                                    { imageBuilder.setScrollMode (juce::roundToInt (value) == 1); });

    freqScaleAttachment = createParameterAttachment (ParameterIDs::freqScale.getParamID(), [this] (float value)
                                                     { imageBuilder.setFrequencyScaleType (FrequencyScale::getScaleTypeForChoice (value)); });

    // The floor's first reaction finds the ceiling unknown and does nothing; the ceiling's first
    // reaction then sets both.
    floorParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (ParameterIDs::floor.getParamID()));
    floorAttachment = createParameterAttachment (ParameterIDs::floor.getParamID(), [this] (float) { updateGainRange(); });

    ceilingParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (ParameterIDs::ceiling.getParamID()));
    ceilingAttachment = createParameterAttachment (ParameterIDs::ceiling.getParamID(), [this] (float) { updateGainRange(); });

    // "minFreq" and "maxFreq" are percentages of the Nyquist frequency.
    minFreqAttachment = createParameterAttachment (ParameterIDs::minFreq.getParamID(), [this] (float value)
                                                   { imageBuilder.setMinFreqFraction (value * 0.01f); });

    maxFreqAttachment = createParameterAttachment (ParameterIDs::maxFreq.getParamID(), [this] (float value)
                                                   { imageBuilder.setMaxFreqFraction (value * 0.01f); });
}

void AudioPluginAudioProcessor::initialiseSettings (juce::ValueTree& settings)
{
    juce::ValueTree uiView { ViewIDs::uiView };
    const data::UIView binding (uiView, nullptr);
    settings.appendChild (uiView, nullptr);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor() = default;

void AudioPluginAudioProcessor::addParameterListeners()
{
    sharedKit::PluginProcessor::addParameterListeners();

    // The stored preference is 1-based; absent, it reads 0 and the range's clamp selects the
    // first map.
    const auto preferredMap = static_cast<int> (settingsHandle.getSettings().getProperty (sharedKit::PluginGlobalSettings::preferedMap, 0));

    if (colourMapParameter != nullptr)
        colourMapParameter->setValueNotifyingHost (colourMapParameter->convertTo0to1 (static_cast<float> (preferredMap - 1)));
}

void AudioPluginAudioProcessor::updateGainRange()
{
    if (floorParameter == nullptr || ceilingParameter == nullptr)
        return;

    const auto floorDb = floorParameter->get();
    const auto ceilingDb = ceilingParameter->get();

    // The analysis drops bins below the lower of the two levels; the builder gets both as they
    // are, so that a floor above the ceiling inverts its colour scale.
    fftProcessor.setFloorDb (std::min (floorDb, ceilingDb));
    imageBuilder.setFloorDb (floorDb);
    imageBuilder.setCeilingDb (ceilingDb);
}

int AudioPluginAudioProcessor::getFftSizeForIndex (int index) noexcept
{
    return fftSizes[static_cast<size_t> (std::clamp (index, 0, static_cast<int> (fftSizes.size()) - 1))];
}

sharedKit::PresetLocations AudioPluginAudioProcessor::getPresetLocations()
{
    namespace folders = sharedKit::presetFolders;

    sharedKit::PresetLocations locations;
    locations.factoryFolder = folders::getFactoryPresetsFolder (makerName, productName);
    locations.userFolder = folders::getUserPresetsFolder (makerName, productName);
    locations.designerFolder = folders::getDesignerPresetsFolder (makerName, productName);
    locations.initPresetFile = locations.factoryFolder.getChildFile ("Init.mkpreset");
    locations.fileExtension = ".mkpreset";
    return locations;
}

juce::AudioProcessorValueTreeState::ParameterLayout AudioPluginAudioProcessor::createParameterLayout()
{
    return Params::createParameterLayout();
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::String AudioPluginAudioProcessor::getReleaseNotesUrl() const
{
    return juce::String (PAVO_MAKER_WEB_ADDRESS) + "/releaseNotes/pavo";
}

juce::String AudioPluginAudioProcessor::getProductPageUrl() const
{
    return juce::String (PAVO_MAKER_WEB_ADDRESS) + "/product/pavo";
}

void AudioPluginAudioProcessor::onPrepareToPlay (double sampleRate, int maximumBlockSize)
{
    if (! (sampleRate > 0.0))
        return;

    const auto changed = ! sharedKit::approximatelyEqual (sampleRate, lastSampleRate);

    if (changed)
        lastSampleRate = sampleRate;

    // The analysis takes the rate before the editor is told: an editor that reads the display
    // rate once its callback is in place has then either been called or reads the new rate.
    if (! sharedKit::approximatelyEqual (fftProcessor.getSampleRate(), lastSampleRate))
        fftProcessor.setSampleRate (lastSampleRate);

    if (changed)
        onSampleRateChanged.callIfSet (sampleRate);

    // Storage only grows, so a later, smaller announcement keeps what a larger one allocated.
    const auto numSamples = std::max (0, maximumBlockSize);

    if (monoBuffer.getNumChannels() != 1 || monoBuffer.getNumSamples() != numSamples)
        monoBuffer.setSize (1, numSamples, false, false, true);
}

void AudioPluginAudioProcessor::onProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (displayInactive.load())
    {
        processThroughBypassDelay (buffer);
        return;
    }

    const juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numInputs <= 0 || numOutputs <= 0 || ! (getSampleRate() > 0.0))
    {
        buffer.clear();
        return;
    }

    if (numChannels <= 0 || numSamples <= 0)
        return;

    for (int channel = numInputs; channel < std::min (numOutputs, numChannels); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);

    const auto fftSize = getFftSizeForIndex (fftSizeParameter->getIndex());
    fftProcessor.setWindowLength (fftSize - 1);

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            isPlaying = position->getIsPlaying();

    const auto autoFrozen = autoFreezeParameter->get() && ! isPlaying;
    autoFreezeActive.store (autoFrozen);
    fftProcessor.frozen.store (autoFrozen || freezeParameter->get());
    fftProcessor.enhanced.store (modeParameter->getIndex() != 0);

    const float* monoSource = buffer.getReadPointer (0);

    if (numChannels > 1)
    {
        monoBuffer.setSize (1, numSamples, false, false, true);
        monoBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);

        for (int channel = 1; channel < numChannels; ++channel)
            monoBuffer.addFrom (0, 0, buffer, channel, 0, numSamples);

        monoBuffer.applyGain (1.0f / static_cast<float> (numChannels));
        monoSource = monoBuffer.getReadPointer (0);
    }

    fftProcessor.pushSamples (monoSource, numSamples);
}

juce::String AudioPluginAudioProcessor::getAboutText() const
{
    return "v" + getVersionString (false) + " - " + juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}

// createPluginEditor is defined with the editor (pavo/ui), which the engine does not include.

} // namespace mk::pavo
