#pragma once

#include <juce_graphics/juce_graphics.h>

/** The analyser's vector icons. Each call reads the icon's stored path stream (IconStreams.h) into a
    new path: the components build their button images from them once, at construction. Every icon
    keeps its own design units; users scale it to fit, keeping its proportions.
*/
namespace mk::pavo
{

/** Three bars with round ends (28 × 20): the presets menu. */
juce::Path createPresetsIcon();

/** A play triangle and two pause bars (123 × 77): auto-freeze. */
juce::Path createAutoPauseIcon();

/** An upright ruler (480 × 880): the frequency ruler toggle. */
juce::Path createRulerIcon();

/** An upright piano keyboard (480 × 880): the keyboard toggle. */
juce::Path createPianoIcon();

/** A window with a side panel (18 × 18): the settings-panel toggle. */
juce::Path createSettingsPanelIcon();

/** A snowflake (42 × 43): freeze. */
juce::Path createFreezeIcon();

/** A framed picture of two peaks (75 × 75): export. */
juce::Path createExportIcon();

/** The wordmark (77 × 25): the about panel. */
juce::Path createLogoIcon();

/** Four corner brackets opening inwards (720 × 720): switches to the clean view. */
juce::Path createStandardViewIcon();

/** Four corner brackets opening outwards (720 × 720): back to the standard view. */
juce::Path createFullViewIcon();

} // namespace mk::pavo
