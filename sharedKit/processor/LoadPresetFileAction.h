#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace mk::sharedKit
{

class PluginProcessor;
class PresetsManager;

/** Loading a preset as one undoable step. Undo puts back the parameters, the "Data" tree and the
    current preset file as they were when the action was made; the view state and other host-only
    parts are not touched.
*/
class LoadPresetFileAction : public juce::UndoableAction
{
public:
    /** Takes the snapshot of the processor's state that undo returns to. */
    LoadPresetFileAction (PluginProcessor& processor, PresetsManager& presetsManager, const juce::File& file);

    /** Loads the file; true even when it did not parse, so the step stays in the history. */
    bool perform() override;
    bool undo() override;

private:
    PluginProcessor& processor;
    PresetsManager& presetsManager;
    juce::File file;
    juce::File previousFile;
    std::unique_ptr<juce::XmlElement> previousState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadPresetFileAction)
};

} // namespace mk::sharedKit
