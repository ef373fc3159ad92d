#include "PluginEntry.h"

#include <pavo/analysis/AudioPluginAudioProcessor.h>

#include <fftw3.h>

namespace
{
// The FFT library keeps its planner, and all it has learnt, in static storage until it is told to
// let go; a plug-in that is unloaded and loaded again would lose that memory each time. The
// plug-in carries its own hidden copy of the library, and when it is unloaded every instance,
// and so every plan, is gone.
struct FftPlannerRelease
{
    ~FftPlannerRelease() { fftwf_cleanup(); }
} fftPlannerRelease;
} // namespace

// The factory every plug-in wrapper calls. The processor type is over-aligned, so plain new picks
// the aligned allocation and the wrapper's delete, through the virtual destructor, the matching
// aligned deallocation.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new mk::pavo::AudioPluginAudioProcessor();
    processor->addParameterListeners();
    return processor;
}
