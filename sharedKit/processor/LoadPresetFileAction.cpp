/*
 * Makes loading a preset undoable. The constructor records the current preset file and a state
 * snapshot, perform loads through the presets manager, and undo restores both.
 */
#include "LoadPresetFileAction.h"

#include "PluginProcessor.h"
#include "PresetsManager.h"

namespace mk::sharedKit
{

LoadPresetFileAction::LoadPresetFileAction (PluginProcessor& ownerProcessor, PresetsManager& manager, const juce::File& fileToLoad)
    : processor (ownerProcessor),
      presetsManager (manager),
      file (fileToLoad),
      previousFile (manager.getCurrentPresetFile()),
      previousState (ownerProcessor.createStateXml (true))
{
}

bool LoadPresetFileAction::perform()
{
    presetsManager.loadPresetFile (file, nullptr);
    return true;
}

bool LoadPresetFileAction::undo()
{
    presetsManager.setCurrentPresetFile (previousFile);

    // Without a snapshot, undo restores only the preset file and leaves the parameters as they
    // are.
    if (previousState != nullptr)
        processor.restoreFromXml (*previousState, false);

    return true;
}

} // namespace mk::sharedKit
