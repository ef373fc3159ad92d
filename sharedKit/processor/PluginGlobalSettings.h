#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace mk::sharedKit
{

/** A handle on the per-user settings shared by every instance in the process.

    The first handle loads the settings file, the last one to go writes it back; in between every
    change lives only in memory. The tree is for the message thread; handles themselves may be
    taken and dropped on any thread.
*/
class PluginGlobalSettings
{
public:
    struct InnerData
    {
        InnerData();
        ~InnerData();

        juce::PropertiesFile file;
        juce::ValueTree settings { "settings" };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InnerData)
    };

    PluginGlobalSettings();

    InnerData& getData() const noexcept { return *data; }
    juce::ValueTree& getSettings() const noexcept { return data->settings; }
    InnerData* operator->() const noexcept { return data.get(); }

    /** Where the settings file lives: <user application data>/Morvek/Pavo/Pavo.settings. */
    static juce::File getSettingsFile();
    static juce::PropertiesFile::Options getFileOptions();

    // Keys of the settings tree.
    static inline const juce::Identifier defaultWidth { "defaultWidth" };
    static inline const juce::Identifier defaultHeight { "defaultHeight" };
    static inline const juce::Identifier checkForUpdates { "checkForUpdates" };
    static inline const juce::Identifier lastVersionCheck { "lastVersionCheck" };
    static inline const juce::Identifier lastChangeLogTime { "lastChangeLogTime" };
    static inline const juce::Identifier preferedMap { "preferedMap" };
    static inline const juce::Identifier latestCleanViewBounds { "latestCleanViewBounds" };
    static inline const juce::Identifier lastExportFile { "lastExportFile" };

private:
    std::shared_ptr<InnerData> data;
};

} // namespace mk::sharedKit
