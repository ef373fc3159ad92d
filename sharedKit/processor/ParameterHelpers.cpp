/*
 * Builds float-parameter text conversions with a fixed number of decimals and decides which host
 * and wrapper may automate the internal parameter.
 */
#include "ParameterHelpers.h"

namespace mk::sharedKit
{

juce::AudioParameterFloatAttributes getFloatParameterAttributesWithNDecimals (int decimals)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([decimals] (float value, int maximumStringLength)
        {
            if (decimals == 0)
                return juce::String (juce::roundToInt (value));

            // A host's length limit also caps the decimals: 3 decimals with a limit of 2 show
            // 0.1234 as "0.12".
            const auto places = maximumStringLength > 0 ? juce::jmin (decimals, maximumStringLength) : decimals;
            return juce::String (value, places);
        })
        .withValueFromStringFunction ([] (const juce::String& text)
        {
            // Text that is not a number, such as "abc", reads as 0.
            return static_cast<float> (text.getDoubleValue());
        });
}

bool isInternalParameterAutomatable (juce::PluginHostType::HostType host,
                                     juce::AudioProcessor::WrapperType wrapper) noexcept
{
    return host == juce::PluginHostType::Reaper && wrapper == juce::AudioProcessor::wrapperType_VST3;
}

} // namespace mk::sharedKit
