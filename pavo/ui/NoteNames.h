#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Note names as the analyser's keyboard and read-out show them: sharps, and the octave numbering
    that the host's own piano roll uses.
*/
namespace mk::pavo
{

/** The octave number of middle C (MIDI note 60) in the host's own convention: 4 in FL Studio,
    REAPER, Tracktion and Waveform and Vienna Ensemble Pro, 3 in every other host.
*/
int getMiddleCOctave (juce::PluginHostType::HostType host) noexcept;

/** getMiddleCOctave for the host that loaded this plug-in. */
int getMiddleCOctaveForThisHost();

/** "C", "C#", … "B" by note modulo 12, then the octave number; empty outside 0..127. */
juce::String getNoteName (int midiNote, int middleCOctave);

} // namespace mk::pavo
