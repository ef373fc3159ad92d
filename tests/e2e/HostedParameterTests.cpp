/*
 * Checks the parameters of a hosted instance as a host sees them: their order, VST3 IDs, names,
 * defaults, labels and automation flags, and how several of them turn values into text and typed
 * text back into values. Each test gets a fresh instance from PluginHost in SetUp and looks its
 * parameters up by displayed name. Only metadata and text conversions are read, so the instance is
 * never prepared for playback.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mk::test
{

namespace
{
/** The plug-in's own parameters as the host lists them, without the bypass parameter that the
    VST3 wrapper adds.
*/
juce::Array<juce::AudioProcessorParameter*> getOwnParameters (juce::AudioPluginInstance& instance)
{
    auto parameters = instance.getParameters();
    // The bypass parameter is removed by pointer, so the remaining parameters keep the order the
    // host lists them in and can be compared index by index.
    parameters.removeFirstMatchingValue (instance.getBypassParameter());
    return parameters;
}

// The first parameter with that exact name wins; the result is null when no parameter has the
// name.
juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : getOwnParameters (instance))
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

/** The VST3 wrapper's parameter ID: the hash of the parameter's ID string, without the sign bit. */
juce::String vst3IdOf (const char* id)
{
    // hashCode returns a signed int. It is cast to uint32 and then masked to 31 bits, so a
    // negative hash still gives a non-negative decimal string.
    return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
}

class HostedParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so every test can rely on a non-null
        // instance.
        instance = host.createInstance();
        ASSERT_NE (instance, nullptr) << host.getLastError();
    }

    juce::AudioProcessorParameter& get (const juce::String& name)
    {
        auto* parameter = findByName (*instance, name);

        // The lookup throws instead of returning null, so callers can hold a reference; gtest
        // reports the uncaught exception as a failure of that test.
        if (parameter == nullptr)
            throw std::runtime_error ("no parameter named " + name.toStdString());

        return *parameter;
    }

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (HostedParameters, SixteenInHostOrderWithTheirDefaults)
{
    // Zero marks a continuous parameter; for those rows the test checks that the parameter is not
    // discrete instead of checking a step count.
    constexpr int continuous = 0;

    struct Expected
    {
        const char* id;
        const char* name;
        int numSteps;
        float defaultValue; // normalised
        const char* defaultText;
        const char* label;
        bool automatable;
    };

    // Rows must follow the host's order. Defaults are normalised values: FFT Size has 10 steps, so
    // index 3 is 3/9 and shows "2048". Floor Gain spans -140 to 0 dB, so -100 dB is (-100 + 140) /
    // 140 = 40/140.
    const Expected expected[] {
        { "mode", "Mode", 2, 1.0f, "Enhanced", "", true },
        { "fftSize", "FFT Size", 10, 3.0f / 9.0f, "2048", "", true },
        { "hiDPI", "HiDPI", 2, 0.0f, "Normal", "", true },
        { "freeze", "Freeze", 2, 0.0f, "Off", "", true },
        { "drawMode", "Draw Mode", 2, 0.0f, "Static", "", true },
        { "floor", "Floor Gain", continuous, 40.0f / 140.0f, "-100", " dB", true },
        { "ceiling", "Ceiling Gain", continuous, 1.0f, "0", " dB", true },
        { "minFreq", "Min Freq", continuous, 0.0f, "0.0000000", "", true },
        { "maxFreq", "Max Freq", continuous, 1.0f, "100.0000000", "", true },
        { "speed", "Speed", continuous, 0.4f, "40", " % ", true },
        { "ruler", "Show Ruler", 2, 0.0f, "Off", "", true },
        { "freqScale", "Freq Scale", 6, 1.0f / 5.0f, "Log", "", true },
        { "keyboard", "Show Piano", 2, 0.0f, "Off", "", true },
        { "autoFreeze", "Auto Freeze", 2, 0.0f, "Off", "", true },
        { "internal", "internal", continuous, 0.0f, "-", "", false },
        { "colourMap", "Colour Map", 128, 0.0f, "gray", "", true },
    };

    const auto parameters = getOwnParameters (*instance);
    // The count is checked first, so expected[i] below never reads past the table.
    ASSERT_EQ (parameters.size(), (int) std::size (expected));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& parameter = *parameters[i];
        SCOPED_TRACE (juce::String (i) + " " + e.id);

        // Only a hosted parameter carries the wrapper's ID; if the cast fails, the ASSERT ends
        // this test.
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), vst3IdOf (e.id));
        EXPECT_EQ (parameter.getName (1024), e.name);
        EXPECT_NEAR (parameter.getDefaultValue(), e.defaultValue, 1.0e-6f);
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 1024), e.defaultText);
        EXPECT_EQ (parameter.getLabel(), e.label);
        EXPECT_EQ (parameter.isAutomatable(), e.automatable);

        if (e.numSteps == continuous)
            EXPECT_FALSE (parameter.isDiscrete());
        else
            EXPECT_EQ (parameter.getNumSteps(), e.numSteps);
    }
}

TEST_F (HostedParameters, ChoiceTexts)
{
    struct Case
    {
        const char* name;
        int index;
        const char* text;
    };

    const Case cases[] {
        { "Mode", 0, "Classic" },
        { "FFT Size", 0, "256" },
        { "FFT Size", 5, "8192" },
        { "FFT Size", 9, "" },
        { "HiDPI", 1, "2x" },
        { "Draw Mode", 1, "Scroll" },
        { "Freq Scale", 0, "Linear" },
        { "Freq Scale", 4, "ERB" },
        { "Freq Scale", 5, "" },
        { "Colour Map", 5, "magma" },
        { "Colour Map", 9, "turbo" },
        { "Colour Map", 45, "voltage" },
        { "Colour Map", 46, "" },
        { "Colour Map", 127, "" },
    };

    for (const auto& c : cases)
    {
        auto& parameter = get (c.name);
        // A parameter with n steps has n - 1 intervals. For Colour Map (128 steps), index 45 maps
        // to 45/127 ≈ 0.354 and shows "voltage", while indices from 46 up show empty text.
        const auto normalised = (float) c.index / (float) (parameter.getNumSteps() - 1);
        EXPECT_EQ (parameter.getText (normalised, 1024), c.text) << c.name << " " << c.index;
    }

    EXPECT_EQ (get ("Freeze").getText (1.0f, 1024), "On");
}

TEST_F (HostedParameters, GainTextIsWholeDecibelsBelowZero)
{
    auto& floor = get ("Floor Gain");
    // These helpers map the -140..0 dB range onto 0..1. For example, -99.6 dB becomes 40.4/140 ≈
    // 0.289, and its text rounds to the whole decibel "-100".
    const auto toNormalised = [] (float db) { return (db + 140.0f) / 140.0f; };
    const auto fromNormalised = [] (float normalised) { return normalised * 140.0f - 140.0f; };

    EXPECT_EQ (floor.getText (toNormalised (-99.6f), 1024), "-100");
    EXPECT_EQ (floor.getText (toNormalised (-0.4f), 1024), "0");
    EXPECT_EQ (floor.getLabel(), " dB");

    struct Case
    {
        const char* typed;
        float expectedDb;
    };

    // A typed level is always below 0 dB; text without a number means 0 dB.
    const Case cases[] {
        { "6", -6.0f },
        { "-6", -6.0f },
        { "60 dB", -60.0f },
        { "-72.5", -72.5f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "0", 0.0f },
    };

    // Both gain parameters must parse typed text the same way, within 1e-4 dB.
    for (auto* parameter : { &floor, &get ("Ceiling Gain") })
        for (const auto& c : cases)
            EXPECT_NEAR (fromNormalised (parameter->getValueForText (c.typed)), c.expectedDb, 1.0e-4f)
                << parameter->getName (1024) << " typed \"" << c.typed << "\"";
}

TEST_F (HostedParameters, FrequencyFractionsPutTenPercentMidway)
{
    for (const auto* name : { "Min Freq", "Max Freq" })
    {
        auto& parameter = get (name);
        // The texts carry seven decimals, so they are parsed as numbers and compared within a
        // tolerance instead of as strings.
        EXPECT_NEAR (parameter.getText (0.5f, 1024).getDoubleValue(), 10.0, 1.0e-3) << name;
        EXPECT_NEAR (parameter.getText (1.0f, 1024).getDoubleValue(), 100.0, 1.0e-3) << name;
        EXPECT_NEAR (parameter.getValueForText ("10"), 0.5f, 1.0e-4f) << name;
    }
}

TEST_F (HostedParameters, SpeedShowsWholePercent)
{
    auto& speed = get ("Speed");
    EXPECT_EQ (speed.getText (speed.getDefaultValue(), 1024), "40");
    EXPECT_EQ (speed.getLabel(), " % ");
    // 0.426 is 42.6 percent, which shows rounded as "43"; typed percent divides by 100, so "75"
    // gives 0.75.
    EXPECT_EQ (speed.getText (0.426f, 1024), "43");
    EXPECT_NEAR (speed.getValueForText ("75"), 0.75f, 1.0e-6f);
}

TEST_F (HostedParameters, InternalAlwaysShowsADash)
{
    auto& internal = get ("internal");

    // The values cover both ends and the middle of the range.
    for (const auto value : { 0.0f, 0.37f, 1.0f })
        EXPECT_EQ (internal.getText (value, 1024), "-") << value;
}

} // namespace mk::test
