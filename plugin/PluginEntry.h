#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's factory, as JUCE's wrappers call it. The caller owns the processor. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
