/*
 * Implements the processor base: host and preset state as XML, parameter restore, tree merging,
 * editor sizing and the bypass delay line. createStateXml writes a tag-named element holding the
 * parameters, a non-empty data tree and, for the host, editor size, settings tree, locked list and
 * a preset reference. setStateInformation parses a host blob, resolves the preset reference, then
 * calls restoreFromXml. That call restores parameters while keeping locked ones, merges the data
 * and settings trees, and raises stateLoaded. The next processBlock clears stateLoaded and calls
 * the product's reset once. Any parameter change marks the current preset dirty through
 * parameterChanged.
 */
#include "PluginProcessor.h"

#include "JuceCompat.h"
#include "NonAutomatableParameter.h"
#include "ParameterHelpers.h"
#include "SafeXmlParser.h"

#include <sharedKit/editor/PluginEditor.h>

#include <cmath>
#include <map>
#include <vector>

namespace mk::sharedKit
{

namespace
{
// The parameter tree's type, so its XML child carries this tag; restoreParameters reads each of
// that tree's children by its "id" and "value" properties.
const juce::Identifier paramsType { "PARAMS" };
const juce::Identifier dataType { "Data" };
const juce::Identifier settingsType { "Settings" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

constexpr auto lastPresetTag = "lastPreset";
// Order matters: createStateXml stores the first root whose folder contains the preset file, and
// setStateInformation maps the stored name back to its root.
constexpr std::pair<PresetLocations::Root, const char*> presetRootNames[] {
    { PresetLocations::FACTORY, "FACTORY" },
    { PresetLocations::USER, "USER" },
    { PresetLocations::DESIGNER, "DESIGNER" },
};

bool floatsMatch (float a, float b) noexcept
{
    return approximatelyEqual (a, b);
}

// JUCE's own look-up ignores letter case; a state's children are matched exactly.
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    // Returns the first child whose tag matches exactly, or null when there is none.
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            return child;

    return nullptr;
}

/** Counts removed positions, so that an original child index can be turned into the index the
    child has once the children before it are gone, in logarithmic time: a merge that drops many
    children then stays linear.
*/
class RemovedPositions
{
public:
    // A binary indexed tree: slot i+1 holds counts for position i, so countBefore(p) counts the
    // added positions strictly below p. After add(2), countBefore(2) is 0 and countBefore(3) is 1.
    explicit RemovedPositions (int size) : counts (static_cast<size_t> (size) + 1, 0) {}

    void add (int position)
    {
        // i & (~i + 1) isolates the lowest set bit, so the walk climbs 3, 4, 8 and so on, touching
        // every slot whose range covers the position.
        for (auto i = static_cast<size_t> (position) + 1; i < counts.size(); i += i & (~i + 1))
            ++counts[i];
    }

    int countBefore (int position) const
    {
        int total = 0;

        // Walks down by the lowest set bit: for 6 it sums counts[6] and counts[4], together
        // covering slots 1 to 6.
        for (auto i = static_cast<size_t> (position); i > 0; i -= i & (~i + 1))
            total += counts[i];

        return total;
    }

private:
    std::vector<int> counts;
};
} // namespace

// Stereo input and output buses, both enabled. The parameter tree is typed PARAMS and records
// changes in undoManager.
PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  PresetLocations presetLocations,
                                  TreeInitialiser initialiseData,
                                  TreeInitialiser initialiseSettings)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, paramsType, std::move (layout)),
      presetsManager (*this, presetLocations)
{
    // Either initialiser may be empty. Both run after the member trees already exist with their
    // "Data" and "Settings" types.
    if (initialiseData)
        initialiseData (dataTree);

    if (initialiseSettings)
        initialiseSettings (settingsTree);
}

PluginProcessor::~PluginProcessor()
{
    // Mirrors addParameterListeners, removing the listener from each parameter that has an ID.
    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            parameters.removeParameterListener (withID->getParameterID(), this);
}

const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Published first, so that whatever the product's hook tells the message thread finds it.
    if (sampleRate > 0.0)
        preparedSampleRate.store (sampleRate);

    // The product's hook runs before the delay line is sized, so its latency answer can depend on
    // what it prepared.
    onPrepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (juce::jmax (0, maximumExpectedSamplesPerBlock)),
                                        static_cast<juce::uint32> (juce::jmax (0, getTotalNumOutputChannels())) };

    const auto latency = getMaxLatencySamples (spec);

    // The line is reallocated only when the required latency grows. For example, 512 then 256
    // keeps the 512-sample line, while a later 1024 replaces it.
    if (bypassDelay == nullptr || latency > maxBypassLatency)
    {
        maxBypassLatency = latency;
        bypassDelay = std::make_unique<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> (latency);
    }

    bypassDelay->prepare (spec);
    bypassChannels = static_cast<int> (spec.numChannels);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    auto expected = true;

    // Exchanging true for false means a single block after each state load calls reset, even if a
    // restore lands on another thread meanwhile.
    if (stateLoaded.compare_exchange_strong (expected, false))
        reset();

    onProcessBlock (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processThroughBypassDelay (buffer);
}

void PluginProcessor::processThroughBypassDelay (juce::AudioBuffer<float>& buffer) noexcept
{
    // A host that bypasses before preparing gets its audio back untouched.
    if (bypassDelay == nullptr)
        return;

    // The delay follows the latency currently reported, so a changed setLatencySamples takes
    // effect on the next bypassed block.
    const auto latency = static_cast<float> (getLatencySamples());

    if (! approximatelyEqual (bypassDelay->getDelay(), latency))
        bypassDelay->setDelay (latency);

    // The line has as many channels as it was prepared for, whatever the layout has become since;
    // further channels pass unchanged.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels(), bypassChannels);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Pushing and then popping with no interpolation delays each channel by exactly the
            // set latency; at latency 0 the output equals the input.
            bypassDelay->pushSample (channel, samples[i]);
            samples[i] = bypassDelay->popSample (channel);
        }
    }
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    // A null editor from the product goes back to the host as is, and postCreateInit is not called
    // on it.
    auto* editor = createPluginEditor();

    if (editor != nullptr)
        editor->postCreateInit();

    return editor;
}

void PluginProcessor::parameterChanged (const juce::String&, float)
{
    // Fires for changes from the host, the interface or a restore alike; setStateInformation sets
    // the restored dirty flag afterwards for that reason.
    presetsManager.setDirty (true);
}

void PluginProcessor::addParameterListeners()
{
    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            parameters.addParameterListener (withID->getParameterID(), this);
}

//==============================================================================
std::unique_ptr<juce::ParameterAttachment> PluginProcessor::createParameterAttachment (const juce::String& parameterID,
                                                                                       std::function<void (float)> callback)
{
    auto* parameter = parameters.getParameter (parameterID);

    if (parameter == nullptr)
        return nullptr;

    // Gestures from the attachment go to the parameter tree's undo manager; sendInitialUpdate runs
    // the callback once with the current value.
    auto attachment = std::make_unique<juce::ParameterAttachment> (*parameter, std::move (callback), parameters.undoManager);
    attachment->sendInitialUpdate();
    return attachment;
}

std::unique_ptr<juce::AudioParameterFloat> PluginProcessor::createInternalParam()
{
    // The host always shows "-" as this parameter's value text.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction ([] (float, int) { return juce::String ("-"); });

    const juce::ParameterID id { "internal", 3 };
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0f, 1.0f };

    // The host type and the wrapper format decide whether the parameter is automatable; otherwise
    // it is wrapped in NonAutomatableParameter.
    if (isInternalParameterAutomatable (juce::PluginHostType().type, juce::PluginHostType::getPluginLoadedAs()))
        return std::make_unique<juce::AudioParameterFloat> (id, "internal", range, 0.0f, attributes);

    return std::make_unique<NonAutomatableParameter<juce::AudioParameterFloat>> (id, "internal", range, 0.0f, attributes);
}

juce::AudioParameterChoice* PluginProcessor::getChoiceParameter (const juce::String& parameterID) const
{
    // Null when the ID is unknown or names a parameter of another type.
    return dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (parameterID));
}

juce::AudioParameterBool* PluginProcessor::getBoolParameter (const juce::String& parameterID) const
{
    return dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (parameterID));
}

int PluginProcessor::getDefaultEditorWidth() const
{
    if (lastEditorWidth > 0)
        return lastEditorWidth;

    // The size is stored as text. Missing text reads as "-1" and non-numeric text as 0, so both
    // fall back: "abc" gives 1050.
    const auto stored = globalSettings.getSettings().getProperty (PluginGlobalSettings::defaultWidth, "-1").toString().getIntValue();
    return stored < 1 ? fallbackEditorWidth : stored;
}

int PluginProcessor::getDefaultEditorHeight() const
{
    if (lastEditorHeight > 0)
        return lastEditorHeight;

    const auto stored = globalSettings.getSettings().getProperty (PluginGlobalSettings::defaultHeight, "-1").toString().getIntValue();
    return stored < 1 ? fallbackEditorHeight : stored;
}

//==============================================================================
juce::String PluginProcessor::getStateTag()
{
    // For example "My Plug-in: X" gives "MyPluginX".
    return juce::String (JucePlugin_Name).removeCharacters (" _-:");
}

juce::String PluginProcessor::getVersionString (bool removeWhitespace) const
{
    juce::String version (JucePlugin_VersionString);

    if (isBeta())
    {
        version << " beta";

        if (getBetaNumber() > 0)
            version << " " << getBetaNumber();
    }

    // For example "1.2.0 beta 3" becomes "1.2.0beta3" when whitespace is removed.
    return removeWhitespace ? version.removeCharacters (" \n\r\t") : version;
}

juce::String PluginProcessor::getBuildDate() const
{
    // The compiler's date for this translation unit, in the form "Mmm dd yyyy".
    return __DATE__;
}

juce::String PluginProcessor::getAboutText() const
{
    juce::String text;
    text << JucePlugin_Name << " - " << juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (isBeta())
        text << " Beta";

    text << " \n\n" << TRANS ("version") << " " << getVersionString (false) << "  (" << getBuildDate() << ")";
    return text;
}

juce::XmlElement* PluginProcessor::createInfoXml() const
{
    auto* xml = new juce::XmlElement (getStateTag());
    xml->setAttribute ("company", JucePlugin_Manufacturer);
    xml->setAttribute ("version", getVersionString (false));
    return xml;
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml (bool forHost)
{
    // Preset saves (forHost false) hold only the version, the parameters and the data tree.
    auto xml = std::make_unique<juce::XmlElement> (getStateTag());
    xml->setAttribute ("version", getVersionString (false));

    if (auto params = parameters.copyState().createXml())
        xml->addChildElement (params.release());

    if (forHost)
    {
        // Each size is written only once an editor size has been recorded; restoreFromXml reads a
        // missing one back as -1.
        if (lastEditorWidth >= 1)
            xml->setAttribute ("pluginEditorWidth", lastEditorWidth);

        if (lastEditorHeight >= 1)
            xml->setAttribute ("pluginEditorHeight", lastEditorHeight);

        if (auto settings = settingsTree.createXml())
            xml->addChildElement (settings.release());

        xml->setAttribute ("lockedParams", lockedParams.joinIntoString (";"));

        const auto& presetFile = presetsManager.getCurrentPresetFile();

        // The reference is written only when the preset lies inside one of the roots. Its path is
        // relative with forward slashes: file /x/Presets/Bass/A.xml under /x/Presets stores
        // "Bass/A.xml".
        if (presetFile.getFullPathName().isNotEmpty())
        {
            const auto& locations = presetsManager.getLocations();

            for (const auto& [root, name] : presetRootNames)
            {
                const auto& folder = locations.getFolder (root);

                if (presetFile.isAChildOf (folder))
                {
                    auto* lastPreset = xml->createNewChildElement (lastPresetTag);
                    lastPreset->setAttribute ("root", name);
                    lastPreset->setAttribute ("path", presetFile.getRelativePathFrom (folder).replaceCharacter ('\\', '/'));
                    lastPreset->setAttribute ("dirty", presetsManager.isDirty() ? "1" : "0");
                    break;
                }
            }
        }
    }

    // An empty data tree is left out entirely.
    if (dataTree.getNumProperties() > 0 || dataTree.getNumChildren() > 0)
        if (auto data = dataTree.createXml())
            xml->addChildElement (data.release());

    return xml;
}

void PluginProcessor::restoreParameters (const juce::ValueTree& state)
{
    const auto& all = getParameters();

    // A parameter whose child is missing, or has no value, keeps its current value. A stored value
    // is snapped into the legal range before being normalised.
    auto restore = [&state] (juce::AudioProcessorParameter* parameter)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            return;

        const auto child = state.getChildWithProperty (idProperty, ranged->getParameterID());

        if (! child.isValid() || ! child.hasProperty (valueProperty))
            return;

        const auto& range = ranged->getNormalisableRange();
        auto plain = child.getProperty (valueProperty).toString().getFloatValue();

        // Text that is not a number reads as 0; "nan" is not a number either.
        if (std::isnan (plain))
            plain = 0.0f;

        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (plain));

        // Equal values are not set again, so unchanged parameters send the host no notification.
        if (! floatsMatch (normalised, ranged->getValue()))
            ranged->setValueNotifyingHost (normalised);
    };

    // Meta parameters go first, so the stored values of the others are written after any meta
    // parameter has moved them.
    for (auto* parameter : all)
        if (parameter->isMetaParameter())
            restore (parameter);

    for (auto* parameter : all)
        if (! parameter->isMetaParameter())
            restore (parameter);
}

void PluginProcessor::restoreFromXml (const juce::XmlElement& xml, bool forHost)
{
    // A foreign tag changes nothing and does not raise stateLoaded.
    if (xml.getTagName() != getStateTag())
        return;

    if (forHost)
    {
        // Missing attributes reset the size to -1, so getDefaultEditorWidth and
        // getDefaultEditorHeight fall back to the global settings.
        lastEditorWidth = xml.getIntAttribute ("pluginEditorWidth", -1);
        lastEditorHeight = xml.getIntAttribute ("pluginEditorHeight", -1);
    }

    if (const auto* params = findChild (xml, parameters.state.getType().toString()))
    {
        // Locked parameters keep their pre-load plain values: they are captured here, then written
        // back in a gesture after the restore. The lock list used is the one held before this
        // load.
        std::vector<std::pair<juce::RangedAudioParameter*, float>> locked;

        for (const auto& id : lockedParams)
            if (auto* parameter = parameters.getParameter (id))
                locked.emplace_back (parameter, parameter->convertFrom0to1 (parameter->getValue()));

        restoreParameters (juce::ValueTree::fromXml (*params));

        for (const auto& [parameter, plain] : locked)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (plain)));
            parameter->endChangeGesture();
        }
    }

    // The data tree is merged into dataTree rather than replacing it, so its listeners stay
    // attached.
    if (const auto* data = findChild (xml, dataType.toString()))
    {
        const auto incoming = juce::ValueTree::fromXml (*data);
        // ValueTree copies share their data, so edits the hook makes reach the merge that follows.
        preprocessDataTree (incoming);
        mergeValueTree (dataTree, incoming);
    }

    if (forHost)
    {
        if (const auto* settings = findChild (xml, settingsType.toString()))
        {
            const auto incoming = juce::ValueTree::fromXml (*settings);
            preprocessSettingsTree (incoming);
            mergeValueTree (settingsTree, incoming);
        }
    }

    // Raised last, so the reset in processBlock sees the fully restored state.
    stateLoaded.store (true);
}

void PluginProcessor::mergeValueTree (juce::ValueTree& target, const juce::ValueTree& source, juce::UndoManager* undo)
{
    // Properties are copied only from a different tree into a valid target.
    if (source != target && target.isValid())
        target.copyPropertiesFrom (source, undo);

    struct Child
    {
        int index;
        juce::ValueTree tree;
    };

    using Groups = std::map<juce::String, std::vector<Child>>;

    // Children are grouped by type and matched by order within each type; the map keeps the types
    // sorted.
    auto groupChildren = [] (const juce::ValueTree& tree)
    {
        Groups groups;

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            auto child = tree.getChild (i);
            groups[child.getType().toString()].push_back ({ i, child });
        }

        return groups;
    };

    const auto sourceGroups = groupChildren (source);
    const auto targetGroups = groupChildren (target);

    // Removals use original indices, corrected by how many earlier children are gone. For target
    // [A, B, B] and an empty source, removing A at 0 shifts the B at original 2 to index 1, since
    // countBefore(2) is 1.
    RemovedPositions removed (target.getNumChildren());

    for (const auto& [type, targetChildren] : targetGroups)
    {
        const auto found = sourceGroups.find (type);
        const auto sourceCount = found == sourceGroups.end() ? size_t { 0 } : found->second.size();

        // Surplus children of a type go from the end, so the ones kept are the first of each type.
        for (auto i = targetChildren.size(); i > sourceCount; --i)
        {
            const auto original = targetChildren[i - 1].index;
            target.removeChild (original - removed.countBefore (original), undo);
            removed.add (original);
        }
    }

    for (const auto& [type, sourceChildren] : sourceGroups)
    {
        const auto found = targetGroups.find (type);
        const auto targetCount = found == targetGroups.end() ? size_t { 0 } : found->second.size();
        const auto common = std::min (targetCount, sourceChildren.size());

        for (size_t i = 0; i < common; ++i)
        {
            // This handle shares the target's child, so the recursive merge edits it in place and
            // keeps its identity.
            auto targetChild = found->second[i].tree;
            mergeValueTree (targetChild, sourceChildren[i].tree, undo);
        }

        for (auto i = common; i < sourceChildren.size(); ++i)
            target.appendChild (sourceChildren[i].tree.createCopy(), undo);
    }
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The host's blob always carries the host-only parts.
    if (auto xml = createStateXml (true))
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A project file is outside input: it is parsed only when it is plain XML of bounded depth.
    const auto xml = SafeXmlParser::parseBinary (data, sizeInBytes);

    // Another product's state is ignored completely: its preset reference and locked list are
    // not ours either.
    if (xml == nullptr || xml->getTagName() != getStateTag())
        return;

    // The preset reference is resolved before restoreFromXml, so parameter changes made during the
    // restore belong to that preset.
    const auto* lastPreset = findChild (*xml, lastPresetTag);

    if (lastPreset != nullptr)
    {
        const auto rootName = lastPreset->getStringAttribute ("root");

        // The path comes from the project: a path that leads out of its preset folder is not
        // taken, so that saving the current preset never writes elsewhere.
        for (const auto& [root, name] : presetRootNames)
            if (rootName == name)
                if (const auto file = presetsManager.getFileInFolder (root, lastPreset->getStringAttribute ("path")); file != juce::File())
                    presetsManager.setCurrentPresetFile (file);
    }

    restoreFromXml (*xml, true);

    // Set after the restore, whose parameter changes have marked the preset dirty. Without the
    // attribute, that marking stays.
    if (lastPreset != nullptr && lastPreset->hasAttribute ("dirty"))
        presetsManager.setDirty (lastPreset->getBoolAttribute ("dirty"));

    // The stored lock list replaces the old one only after the restore, so it applies from the
    // next load on.
    lockedParams.clear();
    lockedParams.addTokens (xml->getStringAttribute ("lockedParams"), ";", {});
}

} // namespace mk::sharedKit
