#pragma once

#include "PresetLocations.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace mk::sharedKit
{

class PluginProcessor;

/** The current preset of a processor, whether the state has changed since it was loaded or
    saved, the preset folders, and loading and saving presets. Message thread, except setDirty
    and isDirty.
*/
class PresetsManager : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A preset file has been loaded. */
        virtual void presetChanged (const juce::File&) {}

        /** The dirty flag changed. Always called on the message thread. */
        virtual void presetDirtyStateChanged (bool) {}
    };

    /** Creates the preset folders that are missing; a folder that cannot be created stays missing. */
    PresetsManager (PluginProcessor& processor, const PresetLocations& locations);
    ~PresetsManager() override;

    const PresetLocations& getLocations() const noexcept { return locations; }

    const juce::File& getCurrentPresetFile() const noexcept { return currentPresetFile; }

    /** Notifies nobody. */
    void setCurrentPresetFile (const juce::File& file) { currentPresetFile = file; }

    /** Safe on any thread, the audio thread included (hosts automate parameters there): off the
        message thread it only writes the atomic flag, and listeners hear of the change on the
        message thread within a poll interval.
    */
    void setDirty (bool shouldBeDirty);
    bool isDirty() const noexcept { return dirty.load(); }

    /** With an undo manager the load is one undoable step. A file that cannot be read, is not
        plain XML or is another product's state changes nothing.
    */
    void loadPresetFile (const juce::File& file, juce::UndoManager* undoManager);
    void loadInitPreset();

    /** Writes the state to a file in one of the preset folders; a file anywhere else is refused.
        Returns false, and changes neither the current preset nor the dirty flag, when nothing was
        written.
    */
    bool savePreset (const juce::File& file, bool reloadAfterSave);

    /** Saves over the current preset when it is an existing file in a preset folder. */
    void saveCurrentPreset();

    /** Opens the save dialog and returns at once. */
    void savePresetAs();

    /** What the save dialog does with its result: the user picked the file, so it may lie
        anywhere. An empty file (the dialog was cancelled) does nothing.
    */
    bool saveToChosenFile (const juce::File& file);

    bool isPresetFile (const juce::File& file) const;
    bool isCurrentPresetInUserFolder() const;
    bool folderContainsPresets (const juce::File& folder) const;

    /** The file at a relative path below a preset folder, or no file when the path is absolute,
        climbs out with "..", or leads out of the folder through a link.
    */
    juce::File getFileInFolder (PresetLocations::Root root, const juce::String& relativePath) const;

    /** Whether the file lies in one of the preset folders once every link is followed. */
    bool isInPresetFolders (const juce::File& file) const;

    /** Where the next save dialog opens. */
    const juce::File& getLastSaveFolder() const noexcept { return lastSaveFolder; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void timerCallback() override;
    void notifyDirtyListeners();
    bool writePreset (const juce::File& file, bool reloadAfterSave);

    std::unique_ptr<juce::FileChooser> chooser;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;
    PresetLocations locations;
    juce::File currentPresetFile;
    std::atomic<bool> dirty { false };
    juce::File lastSaveFolder;
    bool lastNotifiedDirty = false;

    // JUCE's own test for the message thread takes a mutex, which the audio thread must not: the
    // message thread's ID, kept on the message thread, answers without one.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

    // Posting a message from the audio thread would lock the message queue; polling does not.
    static constexpr int dirtyPollIntervalMs = 50;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};

} // namespace mk::sharedKit
