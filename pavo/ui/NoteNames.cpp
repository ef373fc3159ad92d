/*
 * Works out the octave number a host's piano roll gives middle C and formats MIDI note names with
 * sharps in that numbering, using JUCE's MidiMessage note-name helper.
 */
#include "NoteNames.h"

namespace mk::pavo
{

int getMiddleCOctave (juce::PluginHostType::HostType host) noexcept
{
    using Host = juce::PluginHostType;

    switch (host)
    {
        case Host::FruityLoops:
        case Host::Reaper:
        case Host::Tracktion3:
        case Host::TracktionGeneric:
        case Host::TracktionWaveform:
        case Host::ViennaEnsemblePro:
            return 4;
        default:
            return 3;
    }
}

int getMiddleCOctaveForThisHost()
{
    return getMiddleCOctave (juce::PluginHostType().type);
}

juce::String getNoteName (int midiNote, int middleCOctave)
{
    // With sharps and the octave both on, note 61 with middleCOctave 3 gives "C#3", and with 4
    // gives "C#4".
    return juce::MidiMessage::getMidiNoteName (midiNote, true, true, middleCOctave);
}

} // namespace mk::pavo
