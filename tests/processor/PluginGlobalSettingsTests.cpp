/*
 * Tests the process-wide plug-in settings store: all live PluginGlobalSettings handles share one
 * ValueTree, and the file is written only when the last handle is released. SettingsFolder points
 * XDG_CONFIG_HOME at a fresh temporary folder, so each test starts without a file and can read
 * back what was stored.
 */
#include "../support/TestEnvironment.h"

#include <sharedKit/processor/PluginGlobalSettings.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace mk::test
{

namespace
{
/** Each test gets its own configuration folder, so that it starts without a settings file. */
struct SettingsFolder
{
    // Declared before configHome, which is initialised from this folder's path.
    TemporaryFolder folder;
    ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", folder.get().getFullPathName() };

    juce::File getFile() const { return folder.getChildFile ("Morvek/Pavo/Pavo.settings"); }

    // Reads the stored value with the same file options the settings use; gives an invalid tree
    // when the value is missing or is not XML.
    juce::ValueTree readStoredTree() const
    {
        const juce::PropertiesFile file (getFile(), sharedKit::PluginGlobalSettings::getFileOptions());

        if (auto xml = juce::parseXML (file.getValue ("settings")))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }
};
} // namespace

TEST (PluginGlobalSettings, LivesInTheUserConfigurationFolder)
{
    SettingsFolder folder;
    EXPECT_EQ (sharedKit::PluginGlobalSettings::getSettingsFile(), folder.getFile());
}

TEST (PluginGlobalSettings, HandlesShareOneTreeAndOnlyTheLastReleaseWrites)
{
    SettingsFolder folder;

    {
        // optional lets the first handle be released while the second one still lives.
        std::optional<sharedKit::PluginGlobalSettings> first (std::in_place);
        sharedKit::PluginGlobalSettings second;

        first->getSettings().setProperty (sharedKit::PluginGlobalSettings::preferedMap, 3, nullptr);
        EXPECT_EQ (static_cast<int> (second.getSettings()[sharedKit::PluginGlobalSettings::preferedMap]), 3);

        first.reset();
        EXPECT_FALSE (folder.getFile().exists()) << "a handle still lives";
    }

    ASSERT_TRUE (folder.getFile().existsAsFile());
    EXPECT_EQ (static_cast<int> (folder.readStoredTree()[sharedKit::PluginGlobalSettings::preferedMap]), 3);

    // A later handle reads what the previous live phase wrote.
    sharedKit::PluginGlobalSettings again;
    EXPECT_EQ (static_cast<int> (again.getSettings()[sharedKit::PluginGlobalSettings::preferedMap]), 3);
}

TEST (PluginGlobalSettings, ACorruptFileStartsEmptyAndIsReplacedOnSave)
{
    SettingsFolder folder;
    folder.getFile().getParentDirectory().createDirectory();
    folder.getFile().replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"settings\" val=\"not xml at all\"/></PROPERTIES>");

    {
        sharedKit::PluginGlobalSettings settings;
        // An unparsable stored value gives an empty tree of type "settings", not an error.
        EXPECT_EQ (settings.getSettings().getNumProperties(), 0);
        EXPECT_EQ (settings.getSettings().getType().toString(), "settings");
        settings.getSettings().setProperty (sharedKit::PluginGlobalSettings::lastExportFile, "/tmp/x.png", nullptr);
    }

    EXPECT_EQ (folder.readStoredTree()[sharedKit::PluginGlobalSettings::lastExportFile].toString(), "/tmp/x.png");
}

TEST (PluginGlobalSettings, AHandleTakenWhileTheLastOneIsReleasedSeesItsWrite)
{
    SettingsFolder folder;

    // Each round races a new handle against the release of the only existing one. Whether it joins
    // before the release or reads the file the release wrote, it must see this round's value.
    for (int round = 1; round <= 60; ++round)
    {
        auto releasing = std::make_unique<sharedKit::PluginGlobalSettings>();
        releasing->getSettings().setProperty ("round", round, nullptr);

        std::atomic<bool> go { false };
        std::atomic<int> seen { -1 };

        // Spins until go, so construction starts as close as possible to the release.
        std::thread acquirer ([&go, &seen]
        {
            while (! go.load())
                std::this_thread::yield();

            sharedKit::PluginGlobalSettings settings;
            seen = static_cast<int> (settings.getSettings()["round"]);
        });

        go = true;
        releasing.reset();
        acquirer.join();

        ASSERT_EQ (seen.load(), round);
    }
}

} // namespace mk::test
