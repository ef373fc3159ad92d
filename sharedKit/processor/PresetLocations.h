/*
 * Holds the three preset folders, the init preset file and the preset extension, and maps a Root
 * value to its folder.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace mk::sharedKit
{

/** Where a product keeps its presets. */
struct PresetLocations
{
    enum Root
    {
        FACTORY = 0,
        USER = 1,
        DESIGNER = 2
    };

    juce::File factoryFolder;
    juce::File userFolder;
    juce::File designerFolder;
    juce::File initPresetFile;
    juce::String fileExtension;

    const juce::File& getFolder (Root root) const noexcept
    {
        // A value outside the enum, such as one cast from an int, falls through to the factory
        // folder.
        switch (root)
        {
            case USER:     return userFolder;
            case DESIGNER: return designerFolder;
            case FACTORY:
            default:       return factoryFolder;
        }
    }
};

} // namespace mk::sharedKit
