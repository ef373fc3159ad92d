/*
 * Exercises the presets manager of a test processor whose preset folders are created fresh inside
 * a temporary folder for each test. The fixture wires the processor's parameter listeners and
 * registers a recording listener on the manager. Each test then drives loads, saves, undo and
 * dirty-flag changes through the manager and checks the gain parameter, the current preset file,
 * the dirty flag and what the listener recorded. The last two tests cover the shared search
 * helpers: following symbolic links without looping on cycles, and resolving shortcuts.
 */
#include "TestProcessor.h"

#include <sharedKit/processor/Platform.h>
#include <sharedKit/processor/PresetFileSearch.h>

#include <gtest/gtest.h>

#include <thread>

namespace mk::test
{

namespace
{
using sharedKit::PresetsManager;

// Records every presetChanged file and every dirty-state change in arrival order, so tests can
// compare whole sequences, for example a load after a parameter change yields dirtyChanges { false
// }.
struct RecordingListener : PresetsManager::Listener
{
    void presetChanged (const juce::File& file) override { loaded.push_back (file); }

    void presetDirtyStateChanged (bool isDirty) override
    {
        dirtyChanges.push_back (isDirty);
        // The && latches a false: once any dirty callback arrives off the message thread, later
        // calls on that thread cannot set the flag back to true.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    std::vector<juce::File> loaded;
    std::vector<bool> dirtyChanges;
    bool onMessageThread = true;
};

/** A processor whose preset folders live in a fresh temporary folder. */
struct PresetsFixture : ::testing::Test
{
    PresetsFixture()
    {
        processor.addParameterListeners(); // as the plug-in entry does
        manager.addListener (&listener);
    }

    ~PresetsFixture() override
    {
        // The destructor body runs before the members are destroyed, and listener is destroyed
        // before processor, so removing it here keeps the manager from holding a pointer to a dead
        // listener.
        manager.removeListener (&listener);
    }

    // Resolves a path under the user preset folder, e.g. user ("mine/first.mkpreset") gives
    // userFolder/mine/first.mkpreset; ".." segments are kept, which one save test relies on.
    juce::File user (const juce::String& path) const { return locations.userFolder.getChildFile (path); }

    /** Writes a preset with the given gain through the processor, leaving its state as it was. */
    juce::File writePreset (const juce::File& file, float gain)
    {
        const auto previous = processor.getPlainValue ("gain");
        processor.setPlainValue ("gain", gain);
        processor.createStateXml (false)->writeTo (file);
        // Restores only the gain value; the restore goes through setPlainValue, so it notifies
        // like any other parameter change.
        processor.setPlainValue ("gain", previous);
        return file;
    }

    // Member order matters: the temporary root must exist before the locations are built from it,
    // the processor creates its folders from those locations, and manager is a reference into the
    // processor, so it must come after it.
    TemporaryFolder root;
    sharedKit::PresetLocations locations = TestProcessor::makeLocations (root.get());
    TestProcessor processor { locations };
    PresetsManager& manager = processor.presetsManager;
    RecordingListener listener;
};
} // namespace

TEST_F (PresetsFixture, ConstructionCreatesTheFoldersAndAbsorbsFailures)
{
    EXPECT_TRUE (locations.factoryFolder.isDirectory());
    EXPECT_TRUE (locations.userFolder.isDirectory());
    EXPECT_TRUE (locations.designerFolder.isDirectory());
    EXPECT_FALSE (locations.initPresetFile.exists());
    // With no save made yet, the start folder for saving is the user folder.
    EXPECT_EQ (manager.getLastSaveFolder(), locations.userFolder);

    // A file where the shared folder should be stands for a folder without write rights.
    const auto blocker = root.getChildFile ("blocker");
    blocker.replaceWithText ("x");
    auto blocked = TestProcessor::makeLocations (blocker.getChildFile ("presets"));
    // Only the user folder points at a real folder, so only the factory and designer folders fail
    // to be created; constructing the processor must still succeed.
    blocked.userFolder = locations.userFolder;
    TestProcessor other (blocked);

    EXPECT_FALSE (blocked.factoryFolder.exists());
    EXPECT_FALSE (other.presetsManager.folderContainsPresets (blocked.factoryFolder));
    EXPECT_FALSE (other.presetsManager.saveToChosenFile (blocked.factoryFolder.getChildFile ("x.mkpreset")));
}

TEST_F (PresetsFixture, LoadWithUndoIsOneStepAndUndoGoesBack)
{
    // previous is never written to disk; setCurrentPresetFile only records it, so undo can be
    // checked against that name.
    const auto previous = user ("previous.mkpreset");
    const auto preset = writePreset (user ("a.mkpreset"), -30.0f);
    processor.setPlainValue ("gain", -5.0f);
    manager.setCurrentPresetFile (previous);
    // Setting gain to -5 already marked the preset dirty; clearing here leaves only the load's own
    // dirty change to compare below.
    listener.dirtyChanges.clear();

    manager.loadPresetFile (preset, &processor.undoManager);
    EXPECT_EQ (processor.getPlainValue ("gain"), -30.0f);
    EXPECT_EQ (manager.getCurrentPresetFile(), preset);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_EQ (listener.loaded, std::vector<juce::File> { preset });
    EXPECT_EQ (listener.dirtyChanges, std::vector<bool> ({ false })) << "changed parameters, then the load cleared the flag";

    ASSERT_TRUE (processor.undoManager.canUndo());
    processor.undoManager.undo();
    EXPECT_EQ (processor.getPlainValue ("gain"), -5.0f);
    // Undo restores the current preset name as well as the parameters, so the load and its file
    // change form one undo step.
    EXPECT_EQ (manager.getCurrentPresetFile(), previous);
    EXPECT_TRUE (manager.isDirty()) << "undo changes parameters, which marks the preset dirty again";
    EXPECT_EQ (listener.loaded.size(), 1u) << "undo announces no load";

    processor.undoManager.redo();
    EXPECT_EQ (processor.getPlainValue ("gain"), -30.0f);
}

TEST_F (PresetsFixture, UndoAfterTheParameterTreeWasFlushedStillRestoresThePreviousValues)
{
    const auto preset = writePreset (user ("a.mkpreset"), -30.0f);
    processor.setPlainValue ("gain", -5.0f); // not yet flushed into the parameter tree

    manager.loadPresetFile (preset, &processor.undoManager);
    pumpMessages (100); // lets the parameter tree flush on its timer, into the undo history

    // The undo must still bring back -5 even though the timer flush added parameter tree changes
    // after the load.
    processor.undoManager.undo();
    pumpMessages (100);
    EXPECT_EQ (processor.getPlainValue ("gain"), -5.0f);
}

TEST_F (PresetsFixture, FilesThatAreNotOurPresetsChangeNothing)
{
    const auto other = user ("other.mkpreset");
    auto xml = processor.createStateXml (false);
    xml->setTagName ("OtherProduct");
    xml->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", -50.0);
    xml->writeTo (other);

    const auto garbage = user ("garbage.mkpreset");
    garbage.replaceWithText ("<Pavo version=\"1.2.0\"><PARAMS>");

    const auto before = user ("before.mkpreset");

    // Four inputs that must not load: a state with a different root tag and gain -50, a truncated
    // XML text, a file that does not exist, and a folder.
    for (const auto& file : { other, garbage, user ("missing.mkpreset"), locations.userFolder })
    {
        // Each iteration resets the current file and the dirty flag so every case is checked
        // against the same starting point.
        manager.setCurrentPresetFile (before);
        manager.setDirty (true);
        manager.loadPresetFile (file, nullptr);

        // -10 is the gain default from createLayout, so any partial load would have changed it.
        EXPECT_EQ (processor.getPlainValue ("gain"), -10.0f) << file.getFileName();
        EXPECT_EQ (manager.getCurrentPresetFile(), before) << file.getFileName();
        EXPECT_TRUE (manager.isDirty()) << file.getFileName();
    }

    EXPECT_TRUE (listener.loaded.empty());
}

TEST_F (PresetsFixture, PresetFileIsTheStateInJucesTextFormat)
{
    processor.setPlainValue ("gain", -12.0f);
    const auto file = user ("written.mkpreset");
    ASSERT_TRUE (manager.savePreset (file, false));

    const auto text = file.loadFileAsString();
    // The saved text starts with the XML declaration, a blank line and the root tag, using CR LF
    // line ends.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Pavo version=\"1.2.0\">\r\n")) << text;
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends with CR LF";
    // The file matches createStateXml's default toString exactly, so the manager writes nothing
    // beyond that text.
    EXPECT_EQ (text, processor.createStateXml (false)->toString()) << "JUCE's default format wraps attributes at 60 columns";

    const auto parsed = juce::parseXML (file);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getNumChildElements(), 1) << "a preset holds the parameters only";
}

TEST_F (PresetsFixture, SaveWritesClearsTheFlagAndBecomesTheCurrentPreset)
{
    processor.setPlainValue ("gain", -12.0f);
    ASSERT_TRUE (manager.isDirty());

    // Saving into a subfolder of the user folder still counts as a preset in the user folder.
    const auto file = user ("sub").getChildFile ("saved.mkpreset");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (manager.savePreset (file, false));

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (manager.getCurrentPresetFile(), file);
    EXPECT_FALSE (manager.isDirty());
    EXPECT_TRUE (manager.isCurrentPresetInUserFolder());
    EXPECT_TRUE (listener.loaded.empty()) << "a plain save reloads nothing";

    processor.setPlainValue ("gain", -20.0f);
    // Writes -20 over the same file; the reload below after setting gain to 0 proves the overwrite
    // happened.
    manager.saveCurrentPreset();
    EXPECT_FALSE (manager.isDirty());

    processor.setPlainValue ("gain", 0.0f);
    manager.loadPresetFile (file, nullptr);
    EXPECT_EQ (processor.getPlainValue ("gain"), -20.0f);
}

TEST_F (PresetsFixture, SaveNeverWritesOutsideThePresetFoldersUnlessTheUserPickedTheFile)
{
    TemporaryFolder elsewhere;
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (user ("linkOut"), true));

    // Three ways out of the preset folders: a file in an unrelated folder, a path through a link
    // that points outside, and a path climbing out with "..".
    for (const auto& file : { elsewhere.getChildFile ("x.mkpreset"), user ("linkOut/y.mkpreset"), user ("../z.mkpreset") })
    {
        processor.setPlainValue ("gain", -3.0f);
        EXPECT_FALSE (manager.savePreset (file, false)) << file.getFullPathName();
        EXPECT_FALSE (file.exists()) << file.getFullPathName();
        EXPECT_TRUE (manager.isDirty());
    }

    // A current preset somewhere else (loaded from there) is not saved over either.
    const auto outside = writePreset (elsewhere.getChildFile ("loaded.mkpreset"), -7.0f);
    const auto before = outside.loadFileAsString();
    manager.loadPresetFile (outside, nullptr);
    processor.setPlainValue ("gain", -8.0f);
    // The current preset was loaded from outside the preset folders, so saving it must leave the
    // file's text untouched.
    manager.saveCurrentPreset();
    EXPECT_EQ (outside.loadFileAsString(), before);

    const auto picked = elsewhere.getChildFile ("picked.mkpreset");
    // A file the user picked is written even outside the preset folders.
    EXPECT_TRUE (manager.saveToChosenFile (picked));
    EXPECT_TRUE (picked.existsAsFile());
}

TEST_F (PresetsFixture, FailedWriteIsNotASuccess)
{
    const auto current = writePreset (user ("current.mkpreset"), -25.0f);
    manager.loadPresetFile (current, nullptr);
    processor.setPlainValue ("gain", -2.0f);
    listener.loaded.clear();

    user ("aFolder.mkpreset").createDirectory();
    user ("aFile").replaceWithText ("x");

    // Three targets that cannot be written: a folder named like a preset, a path under a regular
    // file, and a path inside a folder that does not exist.
    for (const auto& file : { user ("aFolder.mkpreset"), user ("aFile/inside.mkpreset"), user ("missingFolder/x.mkpreset") })
    {
        EXPECT_FALSE (manager.savePreset (file, true)) << file.getFullPathName();
        EXPECT_FALSE (manager.saveToChosenFile (file)) << file.getFullPathName();
        EXPECT_TRUE (manager.isDirty()) << file.getFullPathName();
        EXPECT_EQ (manager.getCurrentPresetFile(), current);
        // A failed save must not reload the target, so the unsaved gain of -2 stays.
        EXPECT_EQ (processor.getPlainValue ("gain"), -2.0f) << "nothing was reloaded over the user's settings";
    }

    EXPECT_TRUE (listener.loaded.empty());
}

TEST_F (PresetsFixture, SaveAsReloadsAsAnUndoableStepAndRemembersTheUserSubFolder)
{
    user ("mine").createDirectory();
    TemporaryFolder elsewhere;

    processor.setPlainValue ("gain", -9.0f);
    ASSERT_TRUE (manager.saveToChosenFile (user ("mine/first.mkpreset")));
    EXPECT_EQ (manager.getLastSaveFolder(), user ("mine"));
    // Unlike savePreset, saving to a chosen file loads it back, announces the load and adds an
    // undo step.
    EXPECT_EQ (listener.loaded, std::vector<juce::File> { user ("mine/first.mkpreset") });
    EXPECT_FALSE (manager.isDirty());
    EXPECT_TRUE (processor.undoManager.canUndo());

    ASSERT_TRUE (manager.saveToChosenFile (elsewhere.getChildFile ("second.mkpreset")));
    EXPECT_EQ (manager.getLastSaveFolder(), user ("mine")) << "a file outside the user folder leaves the start folder";

    const auto noExtension = user ("plain");
    ASSERT_TRUE (manager.saveToChosenFile (noExtension));
    EXPECT_TRUE (noExtension.existsAsFile()) << "saved under exactly the chosen name";
    // The file exists but lacks the preset extension, so it is not treated as a preset.
    EXPECT_FALSE (manager.isPresetFile (noExtension));

    // An empty File stands for a cancelled dialog and is refused.
    EXPECT_FALSE (manager.saveToChosenFile ({})) << "a cancelled dialog";
}

TEST_F (PresetsFixture, SaveCurrentPresetNeedsAnExistingFile)
{
    const auto deleted = user ("deleted.mkpreset");

    for (const auto& current : { juce::File(), deleted })
    {
        manager.setCurrentPresetFile (current);
        // The value differs between the two iterations so each one is a real parameter change that
        // leaves the preset dirty before the save attempt.
        processor.setPlainValue ("gain", current == juce::File() ? -1.0f : -2.0f);
        manager.saveCurrentPreset();
        EXPECT_TRUE (manager.isDirty());
        EXPECT_FALSE (deleted.exists());
    }
}

TEST_F (PresetsFixture, DirtyFlagTellsListenersOfEveryChangeOnTheMessageThread)
{
    manager.setDirty (true);
    manager.setDirty (true);
    manager.setDirty (false);
    // The repeated setDirty (true) produces no second call: only changes of the flag are
    // announced.
    EXPECT_EQ (listener.dirtyChanges, std::vector<bool> ({ true, false }));

    // A host automating a parameter does so on its audio thread.
    std::thread audio ([this] { processor.setPlainValue ("gain", -1.0f); });
    audio.join();

    EXPECT_TRUE (manager.isDirty()) << "the flag itself changes at once";
    // The audio-thread change reaches the listener later, on the message thread, so messages are
    // pumped until a third entry appears or the wait runs out.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return listener.dirtyChanges.size() == 3; }, 2000));
    EXPECT_EQ (listener.dirtyChanges.back(), true);
    EXPECT_TRUE (listener.onMessageThread);
}

TEST_F (PresetsFixture, PresetFilesAndTheUserFolder)
{
    const auto preset = writePreset (user ("a.mkpreset"), -1.0f);
    user ("B.MKPRESET").replaceWithText ("x");
    user (".hidden.mkpreset").replaceWithText ("x");
    user ("notes.txt").replaceWithText ("x");
    user ("folder.mkpreset").createDirectory();

    // The extension match ignores case; hidden names, folders, missing files and the empty File
    // are not preset files.
    const std::pair<juce::File, bool> cases[] {
        { preset, true },
        { user ("B.MKPRESET"), true },
        { user (".hidden.mkpreset"), false },
        { user ("notes.txt"), false },
        { user ("folder.mkpreset"), false },
        { user ("missing.mkpreset"), false },
        { juce::File(), false },
    };

    for (const auto& [file, expected] : cases)
        EXPECT_EQ (manager.isPresetFile (file), expected) << file.getFullPathName();

    manager.setCurrentPresetFile (preset);
    EXPECT_TRUE (manager.isCurrentPresetInUserFolder());
    // A preset in the factory folder is not in the user folder.
    manager.setCurrentPresetFile (writePreset (locations.factoryFolder.getChildFile ("f.mkpreset"), -1.0f));
    EXPECT_FALSE (manager.isCurrentPresetInUserFolder());
}

TEST_F (PresetsFixture, InitPresetLoadsFromTheFactoryFolder)
{
    // The init preset lives at factoryFolder/Init.mkpreset, as set by makeLocations.
    writePreset (locations.initPresetFile, -60.0f);
    manager.loadInitPreset();
    EXPECT_EQ (processor.getPlainValue ("gain"), -60.0f);
    EXPECT_TRUE (processor.undoManager.canUndo());
}

//==============================================================================
TEST_F (PresetsFixture, SearchesFollowLinksAndStopOnCycles)
{
    using juce::File;
    const auto tree = root.getChildFile ("tree");
    tree.getChildFile ("a/b").createDirectory();
    tree.getChildFile ("empty/inner").createDirectory();

    // Links that lead back up the tree: a search that follows them naively never ends.
    ASSERT_TRUE (tree.createSymbolicLink (tree.getChildFile ("a/b/up"), true));
    // Two cycles: a/b/up points back to the tree root and empty/inner/sideways points to a, so a
    // naive recursive walk never ends.
    ASSERT_TRUE (tree.getChildFile ("a").createSymbolicLink (tree.getChildFile ("empty/inner/sideways"), true));

    const auto presets = root.getChildFile ("presetsElsewhere");
    presets.createDirectory();
    presets.getChildFile ("p.mkpreset").replaceWithText ("x");

    struct Case
    {
        int what;
        bool recursive;
        const char* wildcard;
        bool expected;
    };

    // The tree holds folders and links but no regular files, so file searches fail even through
    // the cycles, while folder searches succeed.
    const Case withoutFiles[] {
        { File::findFiles, true, "*.mkpreset", false },
        { File::findFiles, true, "*", false },
        { File::findFilesAndDirectories, true, "*.txt", false },
        { File::findDirectories, true, "*", true },
        { File::findDirectories, false, "*", true },
    };

    for (const auto& c : withoutFiles)
        EXPECT_EQ (sharedKit::findFirstMatchingFile (tree, c.what, c.recursive, c.wildcard), c.expected) << c.what << c.wildcard;

    EXPECT_FALSE (manager.folderContainsPresets (tree));
    // empty/inner holds only the sideways link, so a folder is found there only because a link to
    // a folder counts as one.
    EXPECT_TRUE (sharedKit::findFirstMatchingFile (tree.getChildFile ("empty/inner"), File::findDirectories, false, "*")) << "a link to a folder counts as a folder";

    // A link to a folder that holds presets makes the tree hold presets.
    ASSERT_TRUE (presets.createSymbolicLink (tree.getChildFile ("a/b/linked"), true));
    EXPECT_TRUE (manager.folderContainsPresets (tree));
    EXPECT_TRUE (sharedKit::findFirstMatchingFile (tree, File::findFiles, true, "*"));
    // The preset sits only behind the link in a/b, so a non-recursive search from the root finds
    // no file.
    EXPECT_FALSE (sharedKit::findFirstMatchingFile (tree, File::findFiles, false, "*"));
    EXPECT_FALSE (sharedKit::findFirstMatchingFile (tree.getChildFile ("missing"), File::findFiles, true, "*"));

    tree.getChildFile ("a/notes.txt").replaceWithText ("x");
    EXPECT_TRUE (sharedKit::findFirstMatchingFile (tree, File::findFiles, true, "*"));
}

// A link resolves to its target in canonical form, a plain file resolves to itself, a dangling
// link resolves to the path it names, and a missing path is returned unchanged.
TEST_F (PresetsFixture, ShortcutsAreLinks)
{
    const auto target = user ("target.mkpreset");
    target.replaceWithText ("x");
    ASSERT_TRUE (target.createSymbolicLink (user ("shortcut"), true));
    ASSERT_TRUE (user ("gone").createSymbolicLink (user ("dangling"), true));

    EXPECT_EQ (sharedKit::resolveShortcut (user ("shortcut")), sharedKit::platform::getCanonicalFile (target));
    EXPECT_EQ (sharedKit::resolveShortcut (target), target);
    EXPECT_EQ (sharedKit::resolveShortcut (user ("dangling")), user ("gone"));
    EXPECT_EQ (sharedKit::resolveShortcut (user ("missing")), user ("missing"));
}

} // namespace mk::test
