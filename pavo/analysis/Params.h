#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::pavo::Params
{

/** The sixteen host parameters in host order. The order is part of saved state and host
    automation: never reorder, only append.
*/
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** "floor" and "ceiling": whole dB; a typed level is read as a level below 0 dB, so "60" means
    −60 dB.
*/
juce::AudioParameterFloatAttributes getGainParameterAttributes();

} // namespace mk::pavo::Params
