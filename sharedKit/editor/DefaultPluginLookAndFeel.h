#pragma once

#include "LookAndFeel.h"
#include "PluginEditor.h"

namespace mk::sharedKit
{

/** The framework look-and-feel, made JUCE's default for as long as it lives. Editors share one per
    process through a juce::SharedResourcePointer.
*/
struct PluginEditor::DefaultPluginLookAndFeel
{
    DefaultPluginLookAndFeel();
    ~DefaultPluginLookAndFeel();

    LookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultPluginLookAndFeel)
};

} // namespace mk::sharedKit
