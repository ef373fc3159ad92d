/*
 * Builds the host parameter layout and the attributes shared by the two gain parameters. Choice
 * lists are padded with empty entries to fixed counts. The gain parameters read any positive typed
 * level as a level below 0 dB.
 */
#include "Params.h"

#include "ColourMap.h"
#include "ParameterIDs.h"

#include <sharedKit/processor/ParameterHelpers.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::pavo::Params
{

namespace
{
// Host value ranges of the choice parameters: the empty entries keep room for later choices
// without changing what saved normalised values mean.
constexpr int numFftSizeChoices = 10;
// The counts include the empty entries. For example, the five scale names fill a list of six, and
// the sixth entry selects ERB through FrequencyScale::getScaleTypeForChoice.
constexpr int numFreqScaleChoices = 6;
constexpr int numColourMapChoices = 128;

// Floor and ceiling share the −140 to 0 dB range, with defaults of −100 and 0 dB.
constexpr float lowestGainDb = -140.0f;
constexpr float defaultFloorDb = -100.0f;
constexpr float defaultCeilingDb = 0.0f;

/** log 0.5 / log 0.1: puts 10 % of the range at the middle of a control's travel. */
constexpr float frequencyFractionSkew = 0.30103f;

juce::StringArray withEmptyChoicesUpTo (juce::StringArray choices, int numChoices)
{
    // A list already at or above numChoices is returned unchanged.
    while (choices.size() < numChoices)
        choices.add ({});

    return choices;
}

using Choice = juce::AudioParameterChoice;
using Bool = juce::AudioParameterBool;
using Float = juce::AudioParameterFloat;
} // namespace

juce::AudioParameterFloatAttributes getGainParameterAttributes()
{
    const auto attributes = sharedKit::getFloatParameterAttributesWithNDecimals (0);

    return attributes
        .withValueFromStringFunction ([readNumber = attributes.getValueFromStringFunction()] (const juce::String& text)
        {
            const auto level = readNumber (text);
            // For example, "60" becomes −60, while "−60" and "0" stay as they are.
            return level > 0.0f ? -level : level;
        })
        .withLabel (" dB");
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace ids = ParameterIDs;

    const juce::NormalisableRange<float> gainRange { lowestGainDb, 0.0f, 0.0f, 1.0f };
    // minFreq and maxFreq are percentages from 0 to 100, with defaults of 0 and 100.
    const juce::NormalisableRange<float> frequencyFractionRange { 0.0f, 100.0f, 0.0f, frequencyFractionSkew };
    const juce::NormalisableRange<float> percentRange { 0.0f, 100.0f, 0.0f, 1.0f };
    const auto speedAttributes = sharedKit::getFloatParameterAttributesWithNDecimals (0).withLabel (" % ");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The default indices select "Enhanced" mode, a 2048-point FFT, "Normal" HiDPI, "Static"
    // drawing, the Log frequency scale and the first colour map.
    layout.add (std::make_unique<Choice> (ids::mode, "Mode", juce::StringArray { "Classic", "Enhanced" }, 1),
                std::make_unique<Choice> (ids::fftSize, "FFT Size", withEmptyChoicesUpTo ({ "256", "512", "1024", "2048", "4096", "8192" }, numFftSizeChoices), 3),
                std::make_unique<Choice> (ids::hiDPI, "HiDPI", juce::StringArray { "Normal", "2x" }, 0),
                std::make_unique<Bool> (ids::freeze, "Freeze", false),
                std::make_unique<Choice> (ids::drawMode, "Draw Mode", juce::StringArray { "Static", "Scroll" }, 0),
                std::make_unique<Float> (ids::floor, "Floor Gain", gainRange, defaultFloorDb, getGainParameterAttributes()),
                std::make_unique<Float> (ids::ceiling, "Ceiling Gain", gainRange, defaultCeilingDb, getGainParameterAttributes()),
                std::make_unique<Float> (ids::minFreq, "Min Freq", frequencyFractionRange, 0.0f),
                std::make_unique<Float> (ids::maxFreq, "Max Freq", frequencyFractionRange, 100.0f),
                std::make_unique<Float> (ids::speed, "Speed", percentRange, 40.0f, speedAttributes),
                std::make_unique<Bool> (ids::ruler, "Show Ruler", false),
                std::make_unique<Choice> (ids::freqScale, "Freq Scale", withEmptyChoicesUpTo ({ "Linear", "Log", "Mel", "Bark", "ERB" }, numFreqScaleChoices), 1),
                std::make_unique<Bool> (ids::keyboard, "Show Piano", false),
                std::make_unique<Bool> (ids::autoFreeze, "Auto Freeze", false),
                sharedKit::PluginProcessor::createInternalParam(),
                std::make_unique<Choice> (ids::colourMap, "Colour Map", withEmptyChoicesUpTo (getColourMapNames(), numColourMapChoices), 0));

    return layout;
}

} // namespace mk::pavo::Params
