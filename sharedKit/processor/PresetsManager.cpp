/*
 * Tracks a processor's current preset and whether its state has changed, loads and saves preset
 * files, and limits savePreset and getFileInFolder to the preset folders. Loading parses through
 * SafeXmlParser and hands state with the processor's tag to the processor; with an undo manager it
 * goes through LoadPresetFileAction instead. savePreset (after a folder check) and
 * saveToChosenFile (the dialog's result) both write through writePreset. The dirty flag is an
 * atomic any thread may set. Listeners hear of changes only on the message thread, from setDirty
 * there or from the timer's poll, and lastNotifiedDirty keeps each change from being reported
 * twice.
 */
#include "PresetsManager.h"

#include "LoadPresetFileAction.h"
#include "Platform.h"
#include "PluginProcessor.h"
#include "PresetFileSearch.h"
#include "SafeXmlParser.h"

namespace mk::sharedKit
{

namespace
{
bool isWithinFolder (const juce::File& file, const juce::File& folder)
{
    // An unset location holds no file.
    if (folder == juce::File())
        return false;

    const auto canonicalFile = platform::getCanonicalFile (file);
    const auto canonicalFolder = platform::getCanonicalFile (folder);
    // Comparing canonical forms judges a path by where its links lead; the folder itself counts as
    // within.
    return canonicalFile == canonicalFolder || canonicalFile.isAChildOf (canonicalFolder);
}
} // namespace

PresetsManager::PresetsManager (PluginProcessor& ownerProcessor, const PresetLocations& presetLocations)
    : processor (ownerProcessor),
      locations (presetLocations),
      lastSaveFolder (presetLocations.userFolder)
{
    // Unset folders are skipped, and a folder that cannot be created is left missing.
    for (const auto& folder : { locations.factoryFolder, locations.userFolder, locations.designerFolder })
        if (folder != juce::File())
            folder.createDirectory();

    // Not the audio thread: asking JUCE here is safe. A processor built on another thread learns
    // the message thread's ID with the first poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread.store (juce::Thread::getCurrentThreadId());

    // The poll reports dirty changes made off the message thread.
    startTimer (dirtyPollIntervalMs);
}

PresetsManager::~PresetsManager()
{
    stopTimer();
}

//==============================================================================
void PresetsManager::setDirty (bool shouldBeDirty)
{
    // exchange returns the old value, so setDirty(true) twice in a row notifies once.
    if (dirty.exchange (shouldBeDirty) == shouldBeDirty)
        return;

    // Until the first poll has stored an ID, a call from any thread only sets the flag.
    if (juce::Thread::getCurrentThreadId() == messageThread.load())
        notifyDirtyListeners();
}

void PresetsManager::timerCallback()
{
    // Timer callbacks run on the message thread, so this records its ID for setDirty.
    messageThread.store (juce::Thread::getCurrentThreadId());
    notifyDirtyListeners();
}

void PresetsManager::notifyDirtyListeners()
{
    const auto isNowDirty = dirty.load();

    // Compares with what listeners last heard, not the previous flag: true then false between two
    // polls notifies nobody.
    if (isNowDirty == lastNotifiedDirty)
        return;

    lastNotifiedDirty = isNowDirty;
    listeners.call ([isNowDirty] (Listener& l) { l.presetDirtyStateChanged (isNowDirty); });
}

//==============================================================================
void PresetsManager::loadPresetFile (const juce::File& file, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
    {
        // The snapshot flushes pending parameter values into the parameter tree, which records
        // that in the undo manager: it belongs to the changes made before the load, so the
        // snapshot is taken before the load's own transaction begins.
        auto action = std::make_unique<LoadPresetFileAction> (processor, *this, file);
        undoManager->beginNewTransaction();
        // perform takes ownership of the released action.
        undoManager->perform (action.release());
        return;
    }

    const auto xml = SafeXmlParser::parseFile (file);

    // Another product's state would restore nothing, so it does not become the current preset.
    if (xml == nullptr || xml->getTagName() != PluginProcessor::getStateTag())
        return;

    // Only a file whose state was accepted becomes the current preset.
    currentPresetFile = file;
    processor.restoreFromXml (*xml, false);
    // Cleared after the restore, so the state counts as matching the file just loaded.
    setDirty (false);
    listeners.call ([&file] (Listener& l) { l.presetChanged (file); });
}

void PresetsManager::loadInitPreset()
{
    // Through the processor's undo manager, so loading the init preset can be undone.
    loadPresetFile (locations.initPresetFile, &processor.undoManager);
}

bool PresetsManager::savePreset (const juce::File& file, bool reloadAfterSave)
{
    // saveToChosenFile calls writePreset directly and skips this check.
    if (! isInPresetFolders (file))
        return false;

    return writePreset (file, reloadAfterSave);
}

bool PresetsManager::writePreset (const juce::File& file, bool reloadAfterSave)
{
    const auto xml = processor.createStateXml (false);

    // JUCE writes to a temporary file first and moves it over the target, so a failed write
    // leaves the old file whole.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! xml->writeTo (file))
        return false;

    // The current preset changes only after a successful write.
    currentPresetFile = file;

    // The reload goes through loadPresetFile, which clears the flag when the written file parses.
    if (reloadAfterSave)
        loadPresetFile (file, &processor.undoManager);
    else
        setDirty (false);

    return true;
}

void PresetsManager::saveCurrentPreset()
{
    // Only an existing file is overwritten; savePreset still applies the folder check.
    if (currentPresetFile.getFullPathName().isNotEmpty() && currentPresetFile.existsAsFile())
        savePreset (currentPresetFile, false);
}

void PresetsManager::savePresetAs()
{
    // Falls back to the user folder once the remembered folder is no longer a directory.
    const auto startFolder = lastSaveFolder.isDirectory() ? lastSaveFolder : locations.userFolder;

    // The chooser is a member so the asynchronous dialog outlives this call; a later call replaces
    // it.
    chooser = std::make_unique<juce::FileChooser> ("save...", startFolder, "*" + locations.fileExtension, true);

    const auto flags = juce::FileBrowserComponent::saveMode
                     | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    chooser->launchAsync (flags, [this] (const juce::FileChooser& dialog) { saveToChosenFile (dialog.getResult()); });
}

bool PresetsManager::saveToChosenFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    // Only folders under the user folder are remembered: saving userFolder/Bass/x makes the next
    // dialog open in userFolder/Bass.
    if (file.isAChildOf (locations.userFolder))
        lastSaveFolder = file.getParentDirectory();

    return writePreset (file, true);
}

//==============================================================================
bool PresetsManager::isPresetFile (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty()
        && file.existsAsFile()
        && ! file.isHidden()
        && file.hasFileExtension (locations.fileExtension);
}

bool PresetsManager::isCurrentPresetInUserFolder() const
{
    return currentPresetFile.getFullPathName().isNotEmpty()
        && currentPresetFile.existsAsFile()
        && currentPresetFile.isAChildOf (locations.userFolder);
}

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    // An extension ".preset" becomes "*.preset", which the search turns into an extension match at
    // every level.
    return findFirstMatchingFile (folder, juce::File::findFiles, true, "*" + locations.fileExtension);
}

juce::File PresetsManager::getFileInFolder (PresetLocations::Root root, const juce::String& relativePath) const
{
    const auto& folder = locations.getFolder (root);

    // An absolute path would not stay below the folder.
    if (folder == juce::File() || juce::File::isAbsolutePath (relativePath))
        return {};

    // Splitting on both separators catches ".." written either way, as in "a\..\b".
    for (const auto& level : juce::StringArray::fromTokens (relativePath, "/\\", {}))
        if (level == "..")
            return {};

    const auto file = folder.getChildFile (relativePath);
    // The canonical check catches a link that leads out of the folder.
    return isWithinFolder (file, folder) ? file : juce::File();
}

bool PresetsManager::isInPresetFolders (const juce::File& file) const
{
    for (const auto& folder : { locations.factoryFolder, locations.userFolder, locations.designerFolder })
        if (isWithinFolder (file, folder))
            return true;

    return false;
}

} // namespace mk::sharedKit
