/*
 * Tests how the shared plugin processor writes and restores host state. It covers the XML element
 * layout, the binary chunk around it, locked parameters, parameter value parsing and restore
 * order, the confined last-preset reference, the dirty flag, the value-tree merge behind the
 * settings and data trees, and the version texts. The helpers turn XML into chunks and back, list
 * attributes and child tags in stored order, and record the listener calls a host would receive.
 * Each test builds fresh TestProcessor instances, edits state directly or through a serialised
 * element, restores it and checks the result. A HostRecorder is attached just around a restore so
 * it sees only that restore's notifications.
 */
#include "TestProcessor.h"

#include <gtest/gtest.h>

namespace mk::test
{

namespace
{
using sharedKit::PluginProcessor;

juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Skips the 8-byte header (4 magic bytes plus a 4-byte length) and drops the trailing zero, so
    // a 100-byte chunk yields 91 bytes of text; chunks of 9 bytes or fewer would give a negative
    // length.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, static_cast<int> (chunk.getSize()) - 9);
}

juce::MemoryBlock toChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Uses the same binary format the processor writes, so setState can read XML that a test
    // edited by hand.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

juce::MemoryBlock toChunk (const juce::String& xmlText)
{
    // The parsed element is dereferenced without a check, so the text passed in must be
    // well-formed XML.
    return toChunk (*juce::parseXML (xmlText));
}

std::unique_ptr<juce::XmlElement> stateOf (TestProcessor& processor)
{
    // Passing true requests the host form with editor sizes, locked list and lastPreset; false
    // gives the preset form checked at the end of the first test.
    return processor.createStateXml (true);
}

/** Records what the host is told. */
struct HostRecorder : juce::AudioProcessorListener
{
    // Indices are kept in call order, so tests can compare the order of notifications or check
    // that none arrived.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changes.push_back (index); }
    // Structural change notices are ignored; only value changes and gestures matter here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back ({ index, true }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.push_back ({ index, false }); }

    std::vector<int> changes;
    // The flag is true for a gesture begin and false for an end, so a test can find both and check
    // that the begin comes first.
    std::vector<std::pair<int, bool>> gestures;
};

int indexOf (TestProcessor& processor, const juce::String& parameterID)
{
    // The ID must exist in the layout, because the result of getParameter is dereferenced
    // directly.
    return processor.parameters.getParameter (parameterID)->getParameterIndex();
}

juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;

    // Attributes are listed in stored order, which lets tests assert the exact attribute order of
    // the written element.
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));

    return names;
}

juce::StringArray childTags (const juce::XmlElement& xml)
{
    juce::StringArray tags;

    for (const auto* child : xml.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}
} // namespace

//==============================================================================
TEST (HostState, ElementHoldsItsPartsInOrder)
{
    // The data initialiser gives the Data tree content, so the Data child is written here, unlike
    // in the next test.
    TestProcessor processor (TestProcessor::defaultLocations(), [] (juce::ValueTree& data) { data.setProperty ("colour", 3, nullptr); });
    processor.lastEditorWidth = 1200;
    processor.lastEditorHeight = 660;
    processor.lockedParams = { "freeze", "internal" };
    // A preset two levels under the user folder should be stored as root USER with a forward-slash
    // relative path.
    const auto preset = processor.presetsManager.getLocations().userFolder.getChildFile ("sub").getChildFile ("a.mkpreset");
    processor.presetsManager.setCurrentPresetFile (preset);
    processor.presetsManager.setDirty (true);

    const auto xml = stateOf (processor);
    EXPECT_EQ (xml->getTagName(), "Pavo");
    // Editor sizes appear only because they were set above; their default of -1 leaves them out.
    EXPECT_EQ (attributeNames (*xml), juce::StringArray ({ "version", "pluginEditorWidth", "pluginEditorHeight", "lockedParams" }));
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.2.0");
    EXPECT_EQ (xml->getStringAttribute ("pluginEditorWidth"), "1200");
    // Locked IDs are joined with semicolons in list order.
    EXPECT_EQ (xml->getStringAttribute ("lockedParams"), "freeze;internal");
    EXPECT_EQ (childTags (*xml), juce::StringArray ({ "PARAMS", "Settings", "lastPreset", "Data" }));

    const auto* lastPreset = xml->getChildByName ("lastPreset");
    EXPECT_EQ (attributeNames (*lastPreset), juce::StringArray ({ "root", "path", "dirty" }));
    EXPECT_EQ (lastPreset->getStringAttribute ("root"), "USER");
    EXPECT_EQ (lastPreset->getStringAttribute ("path"), "sub/a.mkpreset");
    EXPECT_EQ (lastPreset->getStringAttribute ("dirty"), "1");

    const auto* params = xml->getChildByName ("PARAMS");
    ASSERT_EQ (params->getNumChildElements(), 4);
    const auto* gain = params->getChildByAttribute ("id", "gain");
    ASSERT_NE (gain, nullptr);
    // Values are stored in plain units, so the default gain is written as -10 and not as a
    // normalised fraction.
    EXPECT_FLOAT_EQ (static_cast<float> (gain->getDoubleAttribute ("value")), -10.0f) << "plain values";

    // The preset form leaves out editor sizes, the locked list, Settings and lastPreset.
    const auto presetXml = processor.createStateXml (false);
    EXPECT_EQ (attributeNames (*presetXml), juce::StringArray ({ "version" }));
    EXPECT_EQ (childTags (*presetXml), juce::StringArray ({ "PARAMS", "Data" }));
}

TEST (HostState, OptionalPartsAreLeftOutWhenThereIsNothingToSay)
{
    TestProcessor processor;
    const auto outside = getTestRootFolder().getChildFile ("elsewhere.mkpreset");

    // Both a missing current preset and one outside every preset folder must leave lastPreset out.
    for (const auto& current : { juce::File(), outside })
    {
        processor.presetsManager.setCurrentPresetFile (current);
        const auto xml = stateOf (processor);
        // lockedParams is written even when the list is empty, while unset editor sizes are
        // omitted.
        EXPECT_EQ (attributeNames (*xml), juce::StringArray ({ "version", "lockedParams" }));
        EXPECT_EQ (xml->getStringAttribute ("lockedParams"), "");
        EXPECT_EQ (childTags (*xml), juce::StringArray ({ "PARAMS", "Settings" })) << "an empty Settings tree is still written";
    }

    processor.lastEditorWidth = 900;
    // A save followed by a restore must keep a stored width.
    processor.setState (processor.getState());
    EXPECT_EQ (processor.lastEditorWidth, 900);

    // A minimal element with only the version resets both sizes to -1 instead of keeping the
    // previous values.
    processor.setState (toChunk ("<Pavo version=\"1.2.0\"/>"));
    EXPECT_EQ (processor.lastEditorWidth, -1) << "a state without sizes means the editor was never opened";
    EXPECT_EQ (processor.lastEditorHeight, -1);
}

TEST (HostState, ChunkIsJuceBinaryXmlAndRoundTripsByteForByte)
{
    // Source and restored share these initialisers, so their default trees match and a
    // byte-for-byte comparison is meaningful.
    const auto settings = [] (juce::ValueTree& tree) { tree.appendChild (juce::ValueTree ("UIVIEW"), nullptr); };
    const auto data = [] (juce::ValueTree& tree) { tree.setProperty ("x", 1, nullptr); };

    TestProcessor source (TestProcessor::defaultLocations(), data, settings);
    source.setPlainValue ("gain", -33.5f);
    source.setPlainValue ("mode", 1.0f);
    source.setPlainValue ("freeze", 1.0f);
    source.lastEditorWidth = 1300;
    source.lastEditorHeight = 700;
    source.lockedParams = { "freeze" };
    source.settingsTree.getChild (0).setProperty ("CLEAN_VIEW_MODE", true, nullptr);
    source.dataTree.setProperty ("x", 2, nullptr);
    source.presetsManager.setCurrentPresetFile (source.presetsManager.getLocations().designerFolder.getChildFile ("d.mkpreset"));
    source.presetsManager.setDirty (false);

    const auto chunk = source.getState();
    const auto* bytes = static_cast<const char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    // Layout: four magic bytes, a little-endian 32-bit text length, the text, then a zero byte;
    // for a 200-byte chunk the length field holds 191.
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9) << "length of the text without its zero";
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = chunkText (chunk);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    // The text must fit on a single line with no carriage return or newline.
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "single line";

    TestProcessor restored (TestProcessor::defaultLocations(), data, settings);
    restored.setState (chunk);
    // Equality shows that restoring and then saving reproduces the chunk exactly: parameters,
    // sizes, locked list, trees and preset reference.
    EXPECT_EQ (restored.getState(), chunk) << text << "\n" << chunkText (restored.getState());
    EXPECT_EQ (restored.lockedParams, juce::StringArray ("freeze"));
    EXPECT_EQ (restored.getPlainValue ("gain"), -33.5f);
    // The designer-folder preset must survive the round trip as a file under the restored
    // processor's own designer folder.
    EXPECT_TRUE (restored.presetsManager.getCurrentPresetFile().isAChildOf (restored.presetsManager.getLocations().designerFolder));
}

TEST (HostState, TreesKeepTheirIdentityAcrossARestore)
{
    // Both processors get a UIVIEW child, so the restore can merge into the existing child instead
    // of replacing it.
    TestProcessor source (TestProcessor::defaultLocations(), {}, [] (juce::ValueTree& tree) { tree.appendChild (juce::ValueTree ("UIVIEW"), nullptr); });
    source.settingsTree.getChild (0).setProperty ("CLEAN_VIEW_MODE", true, nullptr);

    TestProcessor target (TestProcessor::defaultLocations(), {}, [] (juce::ValueTree& tree) { tree.appendChild (juce::ValueTree ("UIVIEW"), nullptr); });
    auto bound = target.settingsTree.getChild (0).getPropertyAsValue ("CLEAN_VIEW_MODE", nullptr);
    const auto settingsBefore = target.settingsTree;

    target.setState (source.getState());
    // ValueTree equality compares shared identity, so the restore must merge into the existing
    // settings tree and not swap in a new one.
    EXPECT_EQ (target.settingsTree, settingsBefore);
    EXPECT_TRUE (static_cast<bool> (bound.getValue())) << "a value bound before the restore sees the restored property";
}

//==============================================================================
TEST (HostState, LockedParametersKeepTheirValuesAndTheHostIsToldInAGesture)
{
    struct Case
    {
        juce::StringArray locked;
        bool freezeKept;
        bool gainKept;
    };

    // Names are matched exactly: unknown IDs are ignored and a different letter case locks
    // nothing. "Kept" means the processor keeps its own value instead of taking the chunk's.
    const Case cases[] {
        { {}, false, false },
        { { "freeze" }, true, false },
        { { "nosuch", "freeze" }, true, false },
        { { "freeze", "gain" }, true, true },
        { { "FREEZE" }, false, false },
    };

    TestProcessor other;
    other.setPlainValue ("freeze", 1.0f);
    other.setPlainValue ("gain", -50.0f);
    // The chunk holds freeze 1, gain -50 and an empty locked list.
    const auto chunk = other.getState();

    for (const auto& c : cases)
    {
        const auto label = c.locked.joinIntoString (";");
        TestProcessor processor;
        // Setting gain to -20, away from the chunk's -50, makes it visible whether gain was kept
        // or overwritten.
        processor.setPlainValue ("gain", -20.0f);
        processor.lockedParams = c.locked;

        HostRecorder host;
        processor.addListener (&host);
        processor.setState (chunk);
        processor.removeListener (&host);

        EXPECT_EQ (processor.getPlainValue ("freeze"), c.freezeKept ? 0.0f : 1.0f) << label;
        EXPECT_EQ (processor.getPlainValue ("gain"), c.gainKept ? -20.0f : -50.0f) << label;

        // When freeze is kept, the host must see a begin gesture before an end gesture for that
        // parameter.
        if (c.freezeKept)
        {
            const auto freeze = indexOf (processor, "freeze");
            const auto begin = std::find (host.gestures.begin(), host.gestures.end(), std::pair { freeze, true });
            const auto end = std::find (host.gestures.begin(), host.gestures.end(), std::pair { freeze, false });
            EXPECT_TRUE (begin != host.gestures.end() && end != host.gestures.end() && begin < end) << label;
        }

        // The restore also replaces the locked list with the chunk's list, which is empty here.
        EXPECT_TRUE (processor.lockedParams.isEmpty()) << label << ": the chunk carries no locked list";
    }
}

TEST (HostState, LockedListComesFromTheChunkAndAppliesFromTheNextRestore)
{
    TestProcessor processor;
    processor.setPlainValue ("freeze", 1.0f);

    auto xml = stateOf (processor);
    // The empty middle token checks how the separator splitting treats doubled semicolons.
    xml->setAttribute ("lockedParams", "gain;;freeze");
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "freeze")->setAttribute ("value", 0.0);
    // Locked IDs in force during a restore are the processor's current ones, so this first restore
    // still overwrites freeze with the chunk's 0.
    processor.setState (toChunk (*xml));

    EXPECT_EQ (processor.getPlainValue ("freeze"), 0.0f) << "the list in force during the restore was empty";
    EXPECT_EQ (processor.lockedParams, juce::StringArray ({ "gain", "", "freeze" })) << "JUCE's tokeniser keeps empty tokens";

    processor.setPlainValue ("freeze", 1.0f);
    // The list read by the previous restore now locks freeze, so the value 1 survives this
    // restore.
    processor.setState (toChunk (*xml));
    EXPECT_EQ (processor.getPlainValue ("freeze"), 1.0f);
}

TEST (HostState, PresetLoadsKeepLockedParametersToo)
{
    TestProcessor processor;
    processor.lockedParams = { "freeze" };
    processor.setPlainValue ("freeze", 1.0f);

    auto preset = processor.createStateXml (false);
    preset->getChildByName ("PARAMS")->getChildByAttribute ("id", "freeze")->setAttribute ("value", 0.0);
    preset->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", -40.0);
    // Passing false loads the element as a preset, and the locked list still guards freeze while
    // the unlocked gain takes -40.
    processor.restoreFromXml (*preset, false);

    EXPECT_EQ (processor.getPlainValue ("freeze"), 1.0f);
    EXPECT_EQ (processor.getPlainValue ("gain"), -40.0f);
}

TEST (HostState, ParameterValuesAreReadSnappedAndOnlySetWhenTheyDiffer)
{
    struct Case
    {
        const char* value;
        float expectedGain;
    };

    // Text is parsed and then limited to the gain range: -1000 becomes -60 and 7 becomes 0, while
    // non-numeric, empty, NaN and positive infinity all end at 0.
    const Case cases[] {
        { "-12.5", -12.5f },
        { "7", 0.0f },
        { "-1000", -60.0f },
        { "loud", 0.0f },
        { "nan", 0.0f },
        { "inf", 0.0f },
        { "-inf", -60.0f },
        { "", 0.0f },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        auto xml = stateOf (processor);
        xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", c.value);
        processor.setState (toChunk (*xml));
        EXPECT_EQ (processor.getPlainValue ("gain"), c.expectedGain) << c.value;
    }

    TestProcessor processor;
    HostRecorder host;
    processor.addListener (&host);
    // Values are set only when they differ, so restoring an unchanged state sends no parameter
    // change to the host.
    processor.setState (processor.getState());
    EXPECT_TRUE (host.changes.empty()) << "restoring the values already in place tells the host nothing";
    processor.removeListener (&host);
}

TEST (HostState, MetaParametersAreRestoredFirst)
{
    struct MetaParameter : juce::AudioParameterFloat
    {
        using juce::AudioParameterFloat::AudioParameterFloat;
        // Only this override separates the extra parameter from a normal float parameter.
        bool isMetaParameter() const override { return true; }
    };

    auto layout = TestProcessor::createLayout();
    // The meta parameter is added last in the layout, so its change coming first shows that the
    // restore reorders and does not follow layout order.
    layout.add (std::make_unique<MetaParameter> (juce::ParameterID { "meta", 1 }, "Meta", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    TestProcessor processor (TestProcessor::defaultLocations(), {}, {}, std::move (layout));

    auto xml = stateOf (processor);
    // Gain moves from its default -10 to -1 and meta from 0 to 0.5, so each produces exactly one
    // change notification.
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", -1.0);
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "meta")->setAttribute ("value", 0.5);

    HostRecorder host;
    processor.addListener (&host);
    processor.setState (toChunk (*xml));
    processor.removeListener (&host);

    EXPECT_EQ (host.changes, std::vector<int> ({ indexOf (processor, "meta"), indexOf (processor, "gain") }));
}

TEST (HostState, MissingPartsAreSkippedOneByOne)
{
    struct Case
    {
        const char* removedChild;
        bool paramsRestored;
        bool settingsRestored;
        bool dataRestored;
        bool currentPresetRestored;
    };

    // Each case removes one child; every other part must still be restored, and a missing
    // lastPreset leaves the current preset unchanged.
    const Case cases[] {
        { "", true, true, true, true },
        { "PARAMS", false, true, true, true },
        { "Settings", true, false, true, true },
        { "Data", true, true, false, true },
        { "lastPreset", true, true, true, false },
    };

    // The data default x=0 differs from the source's x=1, so a skipped Data child is visible.
    const auto data = [] (juce::ValueTree& tree) { tree.setProperty ("x", 0, nullptr); };

    TestProcessor source (TestProcessor::defaultLocations(), data);
    source.setPlainValue ("gain", -44.0f);
    source.settingsTree.setProperty ("s", 1, nullptr);
    source.dataTree.setProperty ("x", 1, nullptr);
    const auto sourcePreset = source.presetsManager.getLocations().factoryFolder.getChildFile ("f.mkpreset");
    source.presetsManager.setCurrentPresetFile (sourcePreset);
    const auto full = stateOf (source);

    for (const auto& c : cases)
    {
        // A fresh copy per case keeps earlier removals from accumulating.
        auto xml = std::make_unique<juce::XmlElement> (*full);

        // The empty name in the first case matches no child, so nothing is removed.
        if (auto* child = xml->getChildByName (c.removedChild))
            xml->removeChildElement (child, true);

        TestProcessor processor (TestProcessor::defaultLocations(), data);
        const auto before = processor.presetsManager.getLocations().userFolder.getChildFile ("u.mkpreset");
        processor.presetsManager.setCurrentPresetFile (before);
        processor.setState (toChunk (*xml));

        // -10 is the default gain, which shows that PARAMS was skipped.
        EXPECT_EQ (processor.getPlainValue ("gain"), c.paramsRestored ? -44.0f : -10.0f) << c.removedChild;
        EXPECT_EQ (processor.settingsTree.hasProperty ("s"), c.settingsRestored) << c.removedChild;
        EXPECT_EQ (static_cast<int> (processor.dataTree["x"]), c.dataRestored ? 1 : 0) << c.removedChild;
        EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), c.currentPresetRestored ? sourcePreset : before) << c.removedChild;
    }
}

TEST (HostState, AnotherProductsStateChangesNothing)
{
    TestProcessor processor;
    processor.prepareToPlay (48000.0, 32);
    processor.setPlainValue ("gain", -5.0f);
    processor.lockedParams = { "freeze" };
    const auto current = processor.presetsManager.getLocations().userFolder.getChildFile ("current.mkpreset");
    processor.presetsManager.setCurrentPresetFile (current);

    auto xml = stateOf (processor);
    // The edits give an accepted restore something to change: gain, the locked list and the preset
    // path.
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", -50.0);
    xml->setAttribute ("lockedParams", "");
    xml->getChildByName ("lastPreset")->setAttribute ("path", "other.mkpreset");

    // The tag must match exactly: a different name, a different case or an added suffix are all
    // rejected.
    for (const auto* tag : { "Other", "pavo", "Pavo2" })
    {
        xml->setTagName (tag);
        processor.setState (toChunk (*xml));
        // The preset load path must reject a foreign tag the same way setState does.
        processor.restoreFromXml (*xml, false);
        EXPECT_EQ (processor.getPlainValue ("gain"), -5.0f) << tag;
        EXPECT_EQ (processor.lockedParams, juce::StringArray ("freeze")) << tag;
        EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), current) << tag;
    }

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // Processing one block after the rejected restores must leave the reset counter at zero.
    EXPECT_EQ (processor.resetCount, 0);
}

//==============================================================================
TEST (HostState, LastPresetIsRestoredOnlyInsideItsFolder)
{
    TemporaryFolder outside;
    // A dedicated root keeps the links created below separate from the other tests' folders.
    const auto locations = TestProcessor::makeLocations (getTestRootFolder().getChildFile ("confined"));
    TestProcessor processor (locations);
    const auto& user = locations.userFolder;

    user.getChildFile ("sub").createDirectory();
    // linkOut inside the user folder points to a folder outside it, and linkIn points to the user
    // folder's own sub folder.
    ASSERT_TRUE (outside.get().createSymbolicLink (user.getChildFile ("linkOut"), true));
    ASSERT_TRUE (user.getChildFile ("sub").createSymbolicLink (user.getChildFile ("linkIn"), true));

    struct Case
    {
        const char* root;
        const char* path;
        juce::File expected; // empty: the current preset stays as it was
    };

    // Root names must match exactly in upper case, and the path must stay inside its root after
    // resolving dot segments, backslashes and links; absolute and tilde paths are refused.
    const Case cases[] {
        { "USER", "sub/a.mkpreset", user.getChildFile ("sub/a.mkpreset") },
        { "FACTORY", "f.mkpreset", locations.factoryFolder.getChildFile ("f.mkpreset") },
        { "DESIGNER", "d.mkpreset", locations.designerFolder.getChildFile ("d.mkpreset") },
        { "USER", "linkIn/b.mkpreset", user.getChildFile ("linkIn/b.mkpreset") },
        { "USER", "../escape.mkpreset", {} },
        { "USER", "sub/../../escape.mkpreset", {} },
        { "USER", "sub\\..\\..\\escape.mkpreset", {} },
        { "USER", "/etc/passwd", {} },
        { "USER", "~/.bashrc", {} },
        { "USER", "linkOut/evil.mkpreset", {} },
        { "user", "a.mkpreset", {} },
        { "", "a.mkpreset", {} },
    };

    for (const auto& c : cases)
    {
        const auto before = user.getChildFile ("before.mkpreset");
        processor.presetsManager.setCurrentPresetFile (before);

        auto xml = stateOf (processor);
        auto* lastPreset = xml->getChildByName ("lastPreset");
        ASSERT_NE (lastPreset, nullptr);
        lastPreset->setAttribute ("root", c.root);
        lastPreset->setAttribute ("path", c.path);
        processor.setState (toChunk (*xml));

        // An empty expectation means the preset set just before the restore must remain current.
        const auto expected = c.expected == juce::File() ? before : c.expected;
        EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), expected) << c.root << " " << c.path;
    }
}

TEST (HostState, DirtyFlagTravelsWithTheHostState)
{
    TestProcessor processor;
    // With these listeners, parameter changes mark the preset dirty, which the restore below
    // triggers on purpose.
    processor.addParameterListeners();
    const auto preset = processor.presetsManager.getLocations().userFolder.getChildFile ("p.mkpreset");

    for (const auto dirty : { false, true })
    {
        processor.presetsManager.setCurrentPresetFile (preset);
        processor.presetsManager.setDirty (dirty);
        processor.setPlainValue ("gain", dirty ? -1.0f : -2.0f);
        auto xml = stateOf (processor);
        xml->getChildByName ("lastPreset")->setAttribute ("dirty", dirty ? "1" : "0");
        // Moving gain away from the saved value makes the restore change a parameter and mark the
        // preset dirty; the saved flag must still win.
        processor.setPlainValue ("gain", -30.0f);

        processor.setState (toChunk (*xml));
        EXPECT_EQ (processor.presetsManager.isDirty(), dirty) << "the parameter restore's own marking is overridden";
    }
}

//==============================================================================
TEST (HostState, MergeKeepsTheTargetAndMatchesChildrenByTypeAndPosition)
{
    const auto make = [] (const char* xml) { return juce::ValueTree::fromXml (xml); };

    struct Case
    {
        const char* target;
        const char* source;
        const char* expected;
    };

    // Properties end exactly as in the source, and the nth child of a type merges with the
    // source's nth child of that type. Unmatched target children are removed, children only in the
    // source are added, and matched children keep the target's order, as in the fifth case where
    // case-sensitive b and B stay in place.
    const Case cases[] {
        { "<S><UIVIEW a=\"1\"/></S>", "<S><UIVIEW b=\"2\"/><UIVIEW c=\"3\"/></S>", "<S><UIVIEW b=\"2\"/><UIVIEW c=\"3\"/></S>" },
        { "<S x=\"1\"><A/><B/></S>", "<S/>", "<S/>" },
        { "<S x=\"1\" y=\"2\"/>", "<S y=\"3\" z=\"4\"/>", "<S y=\"3\" z=\"4\"/>" },
        { "<S><A i=\"0\"/><B/><A i=\"1\"/><A i=\"2\"/></S>", "<S><A i=\"9\"/><C/></S>", "<S><A i=\"9\"/><C/></S>" },
        { "<S><b/><B/></S>", "<S><B/><b n=\"1\"/></S>", "<S><b n=\"1\"/><B/></S>" },
        { "<S><A><D v=\"1\"/><D/></A></S>", "<S><A><D v=\"2\"/></A></S>", "<S><A><D v=\"2\"/></A></S>" },
    };

    for (const auto& c : cases)
    {
        auto target = make (c.target);
        const auto firstChild = target.getChild (0);
        PluginProcessor::mergeValueTree (target, make (c.source));
        EXPECT_TRUE (target.isEquivalentTo (make (c.expected))) << c.target << " + " << c.source << " -> " << target.toXmlString();

        // Identity is checked only when the first child survives with the same type, since
        // otherwise it was replaced or removed.
        if (firstChild.isValid() && target.getChild (0).getType() == firstChild.getType())
        {
            EXPECT_EQ (target.getChild (0), firstChild) << "children merged in place keep their identity";
        }
    }
}

TEST (HostState, MergeRemovesSurplusChildrenLastFirst)
{
    auto target = juce::ValueTree::fromXml ("<S><A i=\"0\"/><B/><A i=\"1\"/><A i=\"2\"/></S>");

    struct RemovalRecorder : juce::ValueTree::Listener
    {
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int index) override
        {
            removed.add (child["i"].toString() + "@" + juce::String (index));
        }

        juce::StringArray removed;
    } recorder;

    target.addListener (&recorder);
    PluginProcessor::mergeValueTree (target, juce::ValueTree::fromXml ("<S><A/></S>"));
    target.removeListener (&recorder);

    // A0 merges with the single source child, and B, A1 and A2 are removed from the back; each
    // removal index is the current last position, 3, 2 and then 1. B has no i, which gives "@1".
    EXPECT_EQ (recorder.removed, juce::StringArray ({ "2@3", "1@2", "@1" }));
}

TEST (HostState, MergeDropsManyChildrenInLinearTime)
{
    // A project may have filled "Settings" with many children; the next restore removes them.
    auto target = juce::ValueTree ("S");

    // Types alternate, so the source's single B merges with the first B at index 1 and the
    // remaining 19,999 children are removed.
    for (int i = 0; i < 20000; ++i)
        target.appendChild (juce::ValueTree (i % 2 == 0 ? "A" : "B"), nullptr);

    PluginProcessor::mergeValueTree (target, juce::ValueTree::fromXml ("<S><B/></S>"));
    EXPECT_EQ (target.getNumChildren(), 1);
    EXPECT_EQ (target.getChild (0).getType().toString(), "B");
}

//==============================================================================
TEST (HostState, VersionAboutAndInfoTexts)
{
    struct Case
    {
        bool beta;
        int number;
        const char* version;
        const char* compact;
    };

    // A beta without a number omits the number, and the compact form drops the spaces.
    const Case cases[] {
        { false, 3, "1.2.0", "1.2.0" },
        { true, 2, "1.2.0 beta 2", "1.2.0beta2" },
        { true, 0, "1.2.0 beta", "1.2.0beta" },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        processor.beta = c.beta;
        processor.betaNumber = c.number;
        EXPECT_EQ (processor.getVersionString (false), c.version);
        EXPECT_EQ (processor.getVersionString (true), c.compact);

        const auto about = processor.getAboutText();
        // The about text starts with the product name, the wrapper type, " Beta" only for betas,
        // and the version, followed by a parenthesised part that closes the text.
        const juce::String expectedStart = juce::String ("Pavo - ") + juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType)
                                         + (c.beta ? " Beta" : "") + " \n\nversion " + c.version + "  (";
        EXPECT_TRUE (about.startsWith (expectedStart)) << about;
        EXPECT_TRUE (about.endsWith (")"));

        const std::unique_ptr<juce::XmlElement> info (processor.createInfoXml());
        EXPECT_EQ (info->getTagName(), "Pavo");
        EXPECT_EQ (info->getStringAttribute ("company"), "Morvek");
        EXPECT_EQ (info->getStringAttribute ("version"), c.version);
        // The host state writes the same version text, beta suffix included.
        EXPECT_EQ (stateOf (processor)->getStringAttribute ("version"), c.version);
    }
}

} // namespace mk::test
