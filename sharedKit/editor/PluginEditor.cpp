#include "PluginEditor.h"

#include "DefaultPluginLookAndFeel.h"

#include <sharedKit/processor/PluginProcessor.h>

namespace mk::sharedKit
{

PluginEditor::PluginEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      pluginProcessor (owner)
{
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::postCreateInit()
{
    setSize (pluginProcessor.getDefaultEditorWidth(), pluginProcessor.getDefaultEditorHeight());
}

} // namespace mk::sharedKit
