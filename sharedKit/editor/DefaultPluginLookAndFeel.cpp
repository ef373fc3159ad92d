#include "DefaultPluginLookAndFeel.h"

namespace mk::sharedKit
{

PluginEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

PluginEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    // Cleared before the look-and-feel goes, so nothing is left pointing at it.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace mk::sharedKit
