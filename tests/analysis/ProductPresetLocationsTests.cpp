/*
 * Checks where preset folders are placed from the XDG variables: user presets under
 * XDG_CONFIG_HOME, and shared factory and designer presets under an absolute XDG_DATA_DIRS entry.
 * Each test sets the variables only for its own scope, inside a temporary folder. The first test
 * reads the static getPresetLocations, and the second builds a whole processor whose shared folder
 * cannot be created.
 */
#include "../support/TestEnvironment.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>

#include <gtest/gtest.h>

namespace mk::test
{

TEST (ProductPresetLocations, UserPresetsFollowTheConfigFolderAndSharedOnesTheDataFolder)
{
    TemporaryFolder root;
    const ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName());
    // The relative entry comes first; the expected shared paths under root show that it is passed
    // over for the absolute entry after it.
    const ScopedEnvironmentVariable data ("XDG_DATA_DIRS", "relative/ignored:" + root.getChildFile ("shared").getFullPathName() + ":/usr/share");

    const auto locations = pavo::AudioPluginAudioProcessor::getPresetLocations();
    EXPECT_EQ (locations.userFolder, root.getChildFile ("config/Morvek/Pavo/presets"));
    EXPECT_EQ (locations.factoryFolder, root.getChildFile ("shared/Morvek/Pavo/presets"));
    EXPECT_EQ (locations.designerFolder, root.getChildFile ("shared/Morvek/Pavo/DesignersPresets"));
    EXPECT_EQ (locations.initPresetFile, root.getChildFile ("shared/Morvek/Pavo/presets/Init.mkpreset"));
    EXPECT_EQ (locations.fileExtension, ".mkpreset");

    for (const auto& folder : { locations.userFolder, locations.factoryFolder, locations.designerFolder })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    // The folders are created on lookup, but the init preset file is not.
    EXPECT_FALSE (locations.initPresetFile.exists());
}

TEST (ProductPresetLocations, ASharedFolderThatCannotBeCreatedStaysMissing)
{
    TemporaryFolder root;
    const auto blocker = root.getChildFile ("notAFolder");
    // A plain file at the path makes creating a folder there fail.
    blocker.replaceWithText ("x");
    const ScopedEnvironmentVariable data ("XDG_DATA_DIRS", blocker.getFullPathName());

    pavo::AudioPluginAudioProcessor processor;
    const auto& locations = processor.presetsManager.getLocations();
    EXPECT_FALSE (locations.factoryFolder.exists());
    EXPECT_FALSE (processor.presetsManager.folderContainsPresets (locations.factoryFolder));
    EXPECT_TRUE (locations.userFolder.isDirectory());
}

} // namespace mk::test
