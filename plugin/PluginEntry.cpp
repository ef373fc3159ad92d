#include "PluginEntry.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>

// The factory every plug-in wrapper calls. The processor type is over-aligned, so plain new picks
// the aligned allocation and the wrapper's delete, through the virtual destructor, the matching
// aligned deallocation.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new mk::pavo::AudioPluginAudioProcessor();
    processor->addParameterListeners();
    return processor;
}
