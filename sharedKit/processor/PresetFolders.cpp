/*
 * Builds product and preset folders under the user and shared application data folders. Each level
 * goes through getChildFolder, which creates a missing folder on the way. An empty parent yields
 * an empty File, and that empty result passes down the rest of the chain.
 */
#include "PresetFolders.h"

#include "Platform.h"

namespace mk::sharedKit::presetFolders
{

juce::File getChildFolder (const juce::File& parent, const juce::String& name)
{
    if (parent == juce::File())
        return {};

    auto folder = parent.getChildFile (name);

    // The result of createDirectory is not checked: the File names the folder whether or not it
    // could be made.
    if (! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product)
{
    return getChildFolder (getChildFolder (platform::getUserApplicationDataFolder(), maker), product);
}

juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product)
{
    return getChildFolder (getChildFolder (platform::getCommonApplicationDataFolder(), maker), product);
}

juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return getChildFolder (getUserProductFolder (maker, product), "presets");
}

juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return getChildFolder (getCommonProductFolder (maker, product), "presets");
}

juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return getChildFolder (getCommonProductFolder (maker, product), "DesignersPresets");
}

} // namespace mk::sharedKit::presetFolders
