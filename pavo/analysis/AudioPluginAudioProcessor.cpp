#include "AudioPluginAudioProcessor.h"

#include "ParameterIDs.h"
#include "Params.h"

#include <sharedKit/editor/PluginEditor.h>
#include <sharedKit/processor/PresetFolders.h>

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
}

void AudioPluginAudioProcessor::initialiseSettings (juce::ValueTree& settings)
{
    juce::ValueTree uiView { ViewIDs::uiView };
    const data::UIView binding (uiView, nullptr);
    settings.appendChild (uiView, nullptr);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor() = default;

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

void AudioPluginAudioProcessor::onPrepareToPlay (double, int)
{
}

void AudioPluginAudioProcessor::onProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Until the analysis lands the processor only passes audio through.
    processThroughBypassDelay (buffer);
}

juce::String AudioPluginAudioProcessor::getAboutText() const
{
    return "v" + getVersionString (false) + " - " + juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}

namespace
{
// Until the analyser's own editor exists, an empty window with the standard view's limits and
// proportions.
struct InterimEditor : public sharedKit::PluginEditor
{
    using sharedKit::PluginEditor::PluginEditor;

    SizeLimits getSizeLimits() const override { return { 100, 100, 10000, 10000 }; }
    double getFixedAspectRatio() const override { return 1.818; }
};
} // namespace

sharedKit::PluginEditor* AudioPluginAudioProcessor::createPluginEditor()
{
    return new InterimEditor (*this);
}

} // namespace mk::pavo
