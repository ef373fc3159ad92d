#include "TestEnvironment.h"

#include <sharedKit/processor/PluginGlobalSettings.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace mk::test
{

namespace
{
juce::File testRoot;
} // namespace

juce::File getTestRootFolder()
{
    return testRoot;
}

} // namespace mk::test

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Settings, user presets and shared presets of every test process live in a folder of its own.
    // The process ID is in its name: processes started together would otherwise find the same
    // free name, share the folder, and the first to end would delete it under the others.
    mk::test::testRoot = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("pavo-tests-" + juce::String ((int) ::getpid()), {}, false);
    mk::test::testRoot.createDirectory();

    const auto configHome = mk::test::testRoot.getChildFile ("config");
    const auto dataHome = mk::test::testRoot.getChildFile ("data");
    ::setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_DIRS", dataHome.getFullPathName().toRawUTF8(), 1);
    ::setenv ("LC_ALL", "en_US.UTF-8", 1);

    int result = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juce;

        // No test reaches the maker's web site: editors opened by tests skip the daily update
        // check unless a test turns it on against its own local server.
        {
            mk::sharedKit::PluginGlobalSettings settings;
            settings.getSettings().setProperty (mk::sharedKit::PluginGlobalSettings::checkForUpdates, "0", nullptr);
        }

        result = RUN_ALL_TESTS();
    }

    mk::test::testRoot.deleteRecursively();
    return result;
}
