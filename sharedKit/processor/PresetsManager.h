#pragma once

#include "PresetLocations.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace mk::sharedKit
{

class PluginProcessor;

/** The current preset of a processor, whether the state has changed since it was loaded or
    saved, and the preset folders.
*/
class PresetsManager : private juce::AsyncUpdater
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

    PresetsManager (PluginProcessor& processor, const PresetLocations& locations);
    ~PresetsManager() override;

    const PresetLocations& getLocations() const noexcept { return locations; }

    const juce::File& getCurrentPresetFile() const noexcept { return currentPresetFile; }
    void setCurrentPresetFile (const juce::File& file) { currentPresetFile = file; }

    /** Safe on any thread, the audio thread included (hosts automate parameters there). Listeners
        hear of the change on the message thread.
    */
    void setDirty (bool shouldBeDirty);
    bool isDirty() const noexcept { return dirty.load(); }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void handleAsyncUpdate() override;
    void notifyDirtyListeners();

    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;
    PresetLocations locations;
    juce::File currentPresetFile;
    std::atomic<bool> dirty { false };
    bool lastNotifiedDirty = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};

} // namespace mk::sharedKit
