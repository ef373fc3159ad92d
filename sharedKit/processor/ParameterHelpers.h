#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace mk::sharedKit
{

/** Float-parameter attributes whose text shows the value with a fixed number of decimals (0 means
    rounded to the nearest integer) and whose typed text is read as a number (0 when it is none).
*/
juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int decimals);

/** The hidden "internal" parameter may be automated only by REAPER hosting the VST3 plug-in, the
    one host that otherwise will not notice the view changes it signals.
*/
bool isInternalParameterAutomatable (juce::PluginHostType::HostType host,
                                     juce::AudioProcessor::WrapperType wrapper) noexcept;

} // namespace mk::sharedKit
