/*
 * Turns each stored icon stream into a juce::Path by reading it through a memory stream. Every
 * create function reads its stream anew and returns a fresh path on each call.
 */
#include "Icons.h"

#include "IconStreams.h"

namespace mk::pavo
{

namespace
{
juce::Path loadIcon (const IconStreams::Stream& stream)
{
    juce::Path path;
    // The false argument makes the stream read the static data in place instead of keeping its own
    // copy.
    juce::MemoryInputStream input (stream.data, stream.size, false);
    path.loadPathFromStream (input);
    return path;
}
} // namespace

juce::Path createPresetsIcon() { return loadIcon (IconStreams::presetsIcon); }
juce::Path createAutoPauseIcon() { return loadIcon (IconStreams::autoPauseIcon); }
juce::Path createRulerIcon() { return loadIcon (IconStreams::rulerIcon); }
juce::Path createPianoIcon() { return loadIcon (IconStreams::pianoIcon); }
juce::Path createSettingsPanelIcon() { return loadIcon (IconStreams::settingsPanelIcon); }
juce::Path createFreezeIcon() { return loadIcon (IconStreams::freezeIcon); }
juce::Path createExportIcon() { return loadIcon (IconStreams::exportIcon); }
juce::Path createLogoIcon() { return loadIcon (IconStreams::logoIcon); }
juce::Path createStandardViewIcon() { return loadIcon (IconStreams::standardViewIcon); }
juce::Path createFullViewIcon() { return loadIcon (IconStreams::fullViewIcon); }

} // namespace mk::pavo
