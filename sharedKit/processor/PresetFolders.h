#pragma once

#include <juce_core/juce_core.h>

/** The folders a product keeps its presets in. Each level below the system folder is created when
    it is missing; creation that fails (no rights on the shared folder, say) is absorbed, and the
    folder then simply does not exist.
*/
namespace mk::sharedKit::presetFolders
{

juce::File getChildFolder (const juce::File& parent, const juce::String& name);
juce::File getUserProductFolder (const juce::String& maker, const juce::String& product);
juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product);
juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product);
juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product);
juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product);

} // namespace mk::sharedKit::presetFolders
