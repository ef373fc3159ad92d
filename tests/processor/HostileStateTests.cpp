/*
 * Feeds a processor damaged, oversized and hostile saved states, both as host chunks and as preset
 * files, and checks that each one is either fully restored or leaves the processor untouched. Most
 * inputs are random edits of a valid state taken from a second instance. SafeXmlParser is run on
 * the same bytes to predict whether the processor should accept each one. The fixture locks
 * "freeze" on before every restore, so each check also shows that no restore moves a locked value.
 * checkAfterRestore then puts the saved state back and arm locks again, so the cases can run one
 * after another on one processor.
 */
#include "TestProcessor.h"

#include <sharedKit/processor/SafeXmlParser.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace mk::test
{

namespace
{
using sharedKit::SafeXmlParser;

// Frames text the way the chunks here are laid out: a header int, the text length, the bytes and a
// terminating zero. For "ab" this gives 4 + 4 + 2 + 1 = 11 bytes.
juce::MemoryBlock wrap (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::string textOf (const juce::MemoryBlock& chunk)
{
    // Inverse of wrap for a well-formed chunk: skips the two 4-byte ints and drops the final zero,
    // so an 11-byte chunk yields its 2 text bytes. The chunk must be at least 9 bytes long.
    return std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);
}

/** Edits that keep a text close enough to XML for the interesting paths to run. */
std::string mutate (std::string text, juce::Random& random)
{
    // Fragments for edit kind 1: markup delimiters, comment, CDATA and doctype openers, stray lead
    // bytes, an embedded zero, names such as PARAM and Settings, path pieces and extreme numbers.
    static const std::string pieces[] { "<", ">", "/>", "</", "\"", "'", "&", ";", "&#x", "<a>", "<!--", "]]>",
                                        "<!DOCTYPE", "\xf0", "\xc3", "\xff", std::string (1, '\0'), "PARAM", "lastPreset",
                                        "Settings", "Data", "../", "/", "nan", "1e40", ";freeze", "<Pavo>", "<?", "?>" };

    // Between 1 and 6 edits; the loop ends early once a truncation empties the text.
    const auto edits = 1 + random.nextInt (6);

    for (int i = 0; i < edits && ! text.empty(); ++i)
    {
        const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (text.size())));

        switch (random.nextInt (6))
        {
            case 0: text[at] = static_cast<char> (random.nextInt (256)); break;
            case 1: text.insert (at, pieces[static_cast<size_t> (random.nextInt (static_cast<int> (std::size (pieces))))]); break;
            // std::string::erase clamps the count, so near the end this simply cuts to the end.
            case 2: text.erase (at, static_cast<size_t> (1 + random.nextInt (16))); break;
            // Duplicates up to 64 bytes starting at at, in place; substr clamps at the end of the
            // text.
            case 3: text.insert (at, text.substr (at, static_cast<size_t> (1 + random.nextInt (64)))); break;
            // At 0 this empties the text and ends the loop.
            case 4: text.resize (at); break;
            default: std::swap (text[at], text[static_cast<size_t> (random.nextInt (static_cast<int> (text.size())))]); break;
        }
    }

    return text;
}

/** A processor with something in every part of its state, "freeze" locked and on, and a chunk of
    another instance's state that differs in every part.
*/
struct HostileFixture : ::testing::Test
{
    // Both processors get a UIVIEW child and a data property, so the other instance has a view
    // flag and an x value to change.
    static void withView (juce::ValueTree& settings) { settings.appendChild (juce::ValueTree ("UIVIEW"), nullptr); }
    static void withData (juce::ValueTree& data) { data.setProperty ("x", 0, nullptr); }

    // Builds the foreign state from a second instance with a different gain, mode, lock list,
    // editor size, view flag, data value and current preset, then captures it both as a chunk and
    // as preset XML text.
    HostileFixture()
    {
        TestProcessor other (locations, withData, withView);
        other.setPlainValue ("gain", -40.0f);
        other.setPlainValue ("mode", 1.0f);
        other.lockedParams = { "internal" };
        other.lastEditorWidth = 1400;
        other.lastEditorHeight = 800;
        other.settingsTree.getChild (0).setProperty ("CLEAN_VIEW_MODE", true, nullptr);
        other.dataTree.setProperty ("x", 1, nullptr);
        other.presetsManager.setCurrentPresetFile (locations.userFolder.getChildFile ("sub/other.mkpreset"));
        validChunk = other.getState();
        validPreset = other.createStateXml (false)->toString().toStdString();

        // Preparing comes first so runOneBlock can process blocks; the processor's own preset is a
        // different file, so any change of preset shows.
        processor.prepareToPlay (48000.0, 16);
        processor.presetsManager.setCurrentPresetFile (locations.userFolder.getChildFile ("mine.mkpreset"));
        arm();
    }

    /** The locked list and the locked value before each hostile restore. */
    void arm()
    {
        processor.lockedParams = { "freeze" };
        processor.setPlainValue ("freeze", 1.0f);
        // This block consumes any reset left pending by an earlier setState, so the next
        // runOneBlock counts only what the restore under test causes.
        runOneBlock();
    }

    int runOneBlock()
    {
        // Counts the resets during one 16-sample stereo block. A state load defers its reset to
        // the next block, so this is 1 after an accepted restore and 0 otherwise.
        const auto before = processor.resetCount;
        juce::AudioBuffer<float> buffer (2, 16);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return processor.resetCount - before;
    }

    /** The restore either took place or left everything as it was, and never moved the lock. */
    void checkAfterRestore (bool accepted, const juce::MemoryBlock& before, const juce::File& presetBefore, const juce::String& what)
    {
        // freeze was locked on before the restore, so it must still read 1 whether the input was
        // accepted or refused.
        EXPECT_EQ (processor.getPlainValue ("freeze"), 1.0f) << what;

        // Normalised values must stay within 0..1 even when the input carried text such as nan or
        // 1e40.
        for (auto* parameter : processor.getParameters())
            EXPECT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << what;

        const auto resets = runOneBlock();

        if (! accepted)
        {
            // A refused input must leave the serialised state byte for byte, the current preset
            // and the audio path as they were.
            EXPECT_EQ (processor.getState(), before) << what;
            EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), presetBefore) << what;
            EXPECT_EQ (resets, 0) << what;
        }
        else
        {
            EXPECT_EQ (resets, 1) << what;
        }

        // Whatever came in, the processor still restores its own state exactly.
        processor.lockedParams.clear();
        // Clearing the lock list first lets setState apply every part of before, including any
        // value the hostile input left under a lock; arm then locks freeze again.
        processor.setState (before);
        arm();
        EXPECT_EQ (processor.getState(), before) << what;
    }

    // The order matters because each initialiser uses the members above it: locations lives inside
    // root, and processor is built from locations.
    TemporaryFolder root;
    sharedKit::PresetLocations locations = TestProcessor::makeLocations (root.get());
    TestProcessor processor { locations, withData, withView };
    juce::MemoryBlock validChunk;
    std::string validPreset;
};
} // namespace

TEST_F (HostileFixture, RandomlyDamagedChunksRestoreOrChangeNothing)
{
    // The seed is printed and traced so that a failing run can be replayed.
    const auto seed = getTestSeed();
    std::cout << "seed " << seed << " (PAVO_TEST_SEED replays it)" << std::endl;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);

    const auto valid = textOf (validChunk);
    int accepted = 0;

    // Stops at the first failure, so one bad input does not produce 2000 reports.
    for (int i = 0; i < 2000 && ! HasFailure(); ++i)
    {
        const auto text = mutate (valid, random);
        auto chunk = wrap (text);

        // Now and then damage the wrapper too: a wrong length or a cut block.
        auto size = static_cast<int> (chunk.getSize());

        // One time in eight, the second int (the length that wrap wrote) is overwritten with a
        // random value.
        if (random.nextInt (8) == 0)
            static_cast<juce::uint32*> (chunk.getData())[1] = static_cast<juce::uint32> (random.nextInt());

        // One time in eight, the block is cut to a random size from 0 up to its full length.
        if (random.nextInt (8) == 0)
            size = random.nextInt (size + 1);

        const auto before = processor.getState();
        const auto presetBefore = processor.presetsManager.getCurrentPresetFile();
        // The expected outcome comes from parsing the same bytes and size directly: only chunks
        // whose root element is Pavo should be accepted.
        const auto parsed = SafeXmlParser::parseBinary (chunk.getData(), size);
        const auto restores = parsed != nullptr && parsed->getTagName() == "Pavo";
        accepted += restores ? 1 : 0;

        // Setting PAVO_TEST_DUMP to an iteration number prints the state before that iteration and
        // its raw chunk.
        if (std::getenv ("PAVO_TEST_DUMP") != nullptr && juce::String (i) == std::getenv ("PAVO_TEST_DUMP"))
            std::cout << "before: " << textOf (before) << "\nchunk: " << std::string (static_cast<const char*> (chunk.getData()), (size_t) size) << std::endl;

        processor.setStateInformation (chunk.getData(), size);
        checkAfterRestore (restores, before, presetBefore, "chunk " + juce::String (i));
    }

    // Guards against a run that passes only because almost every chunk was refused.
    EXPECT_GT (accepted, 20) << "the mutations should leave many chunks restorable";
}

TEST_F (HostileFixture, RandomlyDamagedPresetFilesLoadOrChangeNothing)
{
    const auto seed = getTestSeed();
    std::cout << "seed " << seed << " (PAVO_TEST_SEED replays it)" << std::endl;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);

    const auto file = locations.userFolder.getChildFile ("damaged.mkpreset");

    for (int i = 0; i < 400 && ! HasFailure(); ++i)
    {
        const auto text = mutate (validPreset, random);
        file.replaceWithData (text.data(), text.size());

        const auto before = processor.getState();
        const auto presetBefore = processor.presetsManager.getCurrentPresetFile();
        // Parsing the file directly predicts the outcome: a load should happen only when the root
        // is Pavo.
        const auto parsed = SafeXmlParser::parseFile (file);
        const auto loads = parsed != nullptr && parsed->getTagName() == "Pavo";

        processor.presetsManager.loadPresetFile (file, nullptr);
        // The current preset moves to the file only on a successful load.
        EXPECT_EQ (processor.presetsManager.getCurrentPresetFile(), loads ? file : presetBefore);
        checkAfterRestore (loads, before, presetBefore, "preset " + juce::String (i));
        // Puts back mine.mkpreset, so each iteration starts from the same current preset.
        processor.presetsManager.setCurrentPresetFile (presetBefore);
    }
}

TEST_F (HostileFixture, DeepNestingIsRefusedInChunksAndPresets)
{
    // A Pavo root with 100000 unclosed PARAMS elements; the same text must be refused both as a
    // chunk and as a preset file.
    std::string deep = "<Pavo version=\"1.2.0\">";

    for (int i = 0; i < 100000; ++i)
        deep += "<PARAMS>";

    const auto before = processor.getState();
    const auto presetBefore = processor.presetsManager.getCurrentPresetFile();
    processor.setState (wrap (deep));
    // presetBefore still holds for the second check because a refused restore leaves the current
    // preset alone.
    checkAfterRestore (false, before, presetBefore, "chunk");

    const auto file = locations.userFolder.getChildFile ("deep.mkpreset");
    file.replaceWithData (deep.data(), deep.size());
    processor.presetsManager.loadPresetFile (file, nullptr);
    checkAfterRestore (false, before, presetBefore, "preset");
}

TEST_F (HostileFixture, EntityExpansionIsRefused)
{
    // A self-referencing entity, entities that expand 10 characters to 100 and then 1000, and an
    // external document type with an undefined entity; each must be refused.
    const std::string bombs[] {
        "<!DOCTYPE Pavo [<!ENTITY e \"&e;\">]><Pavo version=\"1\">&e;</Pavo>",
        "<!DOCTYPE Pavo [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<Pavo version=\"1\" lockedParams=\"&c;\"/>",
        "<!DOCTYPE Pavo SYSTEM \"/etc/passwd\"><Pavo version=\"1\" lockedParams=\"&x;\"/>",
    };

    for (const auto& bomb : bombs)
    {
        const auto before = processor.getState();
        processor.setState (wrap (bomb));
        checkAfterRestore (false, before, processor.presetsManager.getCurrentPresetFile(), bomb);
    }
}

TEST_F (HostileFixture, HugeStatesRestoreAndAreReplacedByTheNextOne)
{
    // Built as text: JUCE's own element building appends in quadratic time.
    std::string text = textOf (validChunk);
    // Inserts what before the first occurrence of before; the marker must be present.
    const auto insert = [&text] (const std::string& before, const std::string& what)
    {
        const auto at = text.find (before);
        ASSERT_NE (at, std::string::npos) << before;
        text.insert (at, what);
    };

    std::string extras, attributes, locked, path (1 << 20, 'x');

    for (int i = 0; i < 50000; ++i)
        extras += "<EXTRA i=\"" + std::to_string (i) + "\"/>";

    for (int i = 0; i < 2000; ++i)
        attributes += " unique" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

    for (int i = 0; i < 50000; ++i)
        locked += "freeze;";

    // 50000 extra children after UIVIEW, so Settings ends up with 50001.
    insert ("</Settings>", extras);
    // Adds 2000 distinct attributes to the tag directly before the first PARAM.
    insert ("><PARAM", attributes);
    // Prepends 50000 "freeze;" entries to "internal"; the lock list keeps the duplicates, which
    // makes 50001 entries.
    insert ("internal\"", locked);
    // Prefixes the preset path with 1 MiB of x.
    insert ("sub/other.mkpreset", path);

    const auto before = processor.getState();
    processor.setState (wrap (text));
    EXPECT_EQ (processor.settingsTree.getNumChildren(), 50001);
    EXPECT_EQ (processor.lockedParams.size(), 50001);
    // The chunk's lock list replaces the processor's, yet freeze stays 1 because it was locked
    // when the load began, while gain takes the chunk's -40.
    EXPECT_EQ (processor.getPlainValue ("freeze"), 1.0f);
    EXPECT_EQ (processor.getPlainValue ("gain"), -40.0f);

    processor.lockedParams.clear();
    // Restoring the smaller state must drop every extra child and return the exact earlier bytes.
    processor.setState (before);
    EXPECT_EQ (processor.settingsTree.getNumChildren(), 1);
    EXPECT_EQ (processor.getState(), before);
}

TEST_F (HostileFixture, StatesWithTooManyDistinctNamesAreRefused)
{
    std::string text = textOf (validChunk);
    std::string attributes;

    // These names alone reach maxDistinctNames, and the state's own element and attribute names
    // push the total past the limit.
    for (size_t i = 0; i < SafeXmlParser::maxDistinctNames; ++i)
        attributes += " n" + std::to_string (i) + "=\"\"";

    text.insert (text.find ("><PARAM"), attributes);

    const auto before = processor.getState();
    processor.setState (wrap (text));
    checkAfterRestore (false, before, processor.presetsManager.getCurrentPresetFile(), "distinct names");
}

TEST_F (HostileFixture, InvalidUtf8InAttributeValuesIsReadAsReplacementCharacters)
{
    struct Case
    {
        const char* lockedParams;
        const char* path;
        const char* gain;
    };

    // Each row puts malformed UTF-8 into the lock list, the preset path and the gain value; the
    // last row uses one truncated sequence in all three.
    const Case cases[] {
        { "freeze;\xf0", "sub/a.mkpreset", "-20" },
        { "\xff;freeze", "sub/\xc3.mkpreset", "-2\xe2\x82" },
        { "freeze\xed\xa0\x80", "\xf4\x90\x80\x80/x.mkpreset", "\xc0\xaf" },
        { "\xf0\x9f", "\xf0\x9f", "\xf0\x9f" },
    };

    for (const auto& c : cases)
    {
        std::string text = textOf (validChunk);
        const auto replace = [&text] (const std::string& from, const std::string& to)
        {
            const auto at = text.find (from);
            ASSERT_NE (at, std::string::npos) << from;
            text.replace (at, from.size(), to);
        };

        // Each marker is the exact text the other instance wrote, so it must match the format
        // getState produces.
        replace ("lockedParams=\"internal\"", std::string ("lockedParams=\"") + c.lockedParams + "\"");
        replace ("path=\"sub/other.mkpreset\"", std::string ("path=\"") + c.path + "\"");
        replace ("id=\"gain\" value=\"-40.0\"", std::string ("id=\"gain\" value=\"") + c.gain + "\"");

        processor.setState (wrap (text));
        EXPECT_EQ (processor.getPlainValue ("freeze"), 1.0f) << c.lockedParams;

        // Every locked id that is kept must be valid UTF-8, however the damaged bytes were read.
        for (const auto& id : processor.lockedParams)
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (id.toRawUTF8(), std::numeric_limits<int>::max()));

        // Even a damaged path must name a file inside the user folder.
        EXPECT_TRUE (processor.presetsManager.getCurrentPresetFile().isAChildOf (locations.userFolder));
        // The restored lock list has replaced freeze's lock, so freeze is locked and set again
        // before the next row.
        arm();
    }
}

} // namespace mk::test
