/*
 * Checks the sharedKit parameter helpers: the text conversions of float parameters shown with a
 * fixed number of decimals, the rule for when the internal parameter is automatable, the internal
 * parameter itself, and parameter attachments and typed lookups on a test processor. Text
 * conversions are called through a juce::AudioProcessorParameter reference, the interface a host
 * uses.
 */
#include "TestProcessor.h"

#include <sharedKit/processor/NonAutomatableParameter.h>
#include <sharedKit/processor/ParameterHelpers.h>

#include <gtest/gtest.h>

namespace mk::test
{

TEST (ParameterHelpers, FloatAttributesTextWithNDecimals)
{
    struct Case
    {
        int decimals;
        float value;
        int maximumLength;
        const char* expected;
    };

    // With two decimals, a maximum length of 1 still gives "1.2" rather than one character, while
    // 0 and 8 leave "1.23"; with one decimal, -3 keeps its ".0".
    const Case cases[] {
        { 0, 12.4f, 0, "12" },
        { 0, 12.6f, 0, "13" },
        { 0, 12.5f, 0, "12" }, // halfway rounds to the even neighbour
        { 0, 13.5f, 0, "14" },
        { 0, -99.6f, 0, "-100" },
        { 2, 1.234f, 0, "1.23" },
        { 2, 1.234f, 1, "1.2" },
        { 2, 1.234f, 8, "1.23" },
        { 1, -3.0f, 0, "-3.0" },
    };

    for (const auto& c : cases)
    {
        const auto attributes = sharedKit::getFloatParameterAttributesWithNDecimals (c.decimals);
        // The range -200..200 holds every tested value, so no case is clamped.
        juce::AudioParameterFloat parameter (juce::ParameterID { "p", 1 }, "p", { -200.0f, 200.0f }, 0.0f, attributes);
        const juce::AudioProcessorParameter& asHostSeesIt = parameter;
        EXPECT_EQ (asHostSeesIt.getText (parameter.convertTo0to1 (c.value), c.maximumLength), c.expected)
            << c.decimals << " decimals, value " << c.value << ", length " << c.maximumLength;
    }
}

TEST (ParameterHelpers, FloatAttributesReadTypedText)
{
    const auto attributes = sharedKit::getFloatParameterAttributesWithNDecimals (0);
    juce::AudioParameterFloat parameter (juce::ParameterID { "p", 1 }, "p", { -100.0f, 100.0f }, 0.0f, attributes);
    const juce::AudioProcessorParameter& asHostSeesIt = parameter;

    // Unreadable text reads as 0, typed decimals are kept although none are shown, and a trailing
    // unit is ignored.
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (asHostSeesIt.getValueForText ("abc")), 0.0f);
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (asHostSeesIt.getValueForText ("42.5")), 42.5f);
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (asHostSeesIt.getValueForText ("-7 dB")), -7.0f);
}

TEST (ParameterHelpers, InternalParameterIsAutomatableOnlyInReaperUnderVst3)
{
    using Host = juce::PluginHostType;
    using Processor = juce::AudioProcessor;

    struct Case
    {
        Host::HostType host;
        Processor::WrapperType wrapper;
        bool automatable;
    };

    // Only Reaper hosting the VST3 wrapper allows automation; Reaper with another wrapper, or any
    // other host, does not.
    const Case cases[] {
        { Host::Reaper, Processor::wrapperType_VST3, true },
        { Host::Reaper, Processor::wrapperType_AAX, false },
        { Host::Reaper, Processor::wrapperType_Undefined, false },
        { Host::AvidProTools, Processor::wrapperType_AAX, false },
        { Host::SteinbergCubase10, Processor::wrapperType_VST3, false },
        { Host::UnknownHost, Processor::wrapperType_VST3, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sharedKit::isInternalParameterAutomatable (c.host, c.wrapper), c.automatable)
            << c.host << " " << c.wrapper;
}

TEST (ParameterHelpers, InternalParameter)
{
    const auto internal = sharedKit::PluginProcessor::createInternalParam();

    EXPECT_EQ (internal->getParameterID(), "internal");
    EXPECT_EQ (internal->getVersionHint(), 3);
    EXPECT_EQ (internal->getName (100), "internal");
    EXPECT_FLOAT_EQ (internal->get(), 0.0f);
    EXPECT_FLOAT_EQ (internal->getNormalisableRange().start, 0.0f);
    EXPECT_FLOAT_EQ (internal->getNormalisableRange().end, 1.0f);
    // The test process is no plug-in, so no host may automate it.
    EXPECT_FALSE (internal->isAutomatable());

    const juce::AudioProcessorParameter& asHostSeesIt = *internal;

    // The text is "-" for every value.
    for (const auto value : { 0.0f, 0.37f, 1.0f })
        EXPECT_EQ (asHostSeesIt.getText (value, 0), "-");
}

TEST (ParameterHelpers, AttachmentCallsBackOnceWithThePlainValueThenOnChanges)
{
    TestProcessor processor;
    std::vector<float> calls;

    // The callback fires once during creation with the current plain value, -10 here.
    auto attachment = processor.createParameterAttachment ("gain", [&calls] (float v) { calls.push_back (v); });
    ASSERT_NE (attachment, nullptr);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_FLOAT_EQ (calls[0], -10.0f);

    auto* gain = processor.parameters.getParameter ("gain");
    // The second call is checked right after this returns, with no message pumping, so changes
    // arrive synchronously on the calling thread.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-30.0f));
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_FLOAT_EQ (calls[1], -30.0f);
}

TEST (ParameterHelpers, AttachmentToAnUnknownParameterIsNullAndNeverCalls)
{
    TestProcessor processor;
    auto called = false;

    EXPECT_EQ (processor.createParameterAttachment ("nope", [&called] (float) { called = true; }), nullptr);
    // Pumps messages so that a callback deferred to the message thread would also be caught.
    pumpMessages (20);
    EXPECT_FALSE (called);
}

TEST (ParameterHelpers, TypedLookups)
{
    TestProcessor processor;

    // Each typed lookup returns null both for an unknown id and for an id that belongs to another
    // parameter type.
    EXPECT_NE (processor.getChoiceParameter ("mode"), nullptr);
    EXPECT_EQ (processor.getChoiceParameter ("freeze"), nullptr);
    EXPECT_EQ (processor.getChoiceParameter ("missing"), nullptr);
    EXPECT_NE (processor.getBoolParameter ("freeze"), nullptr);
    EXPECT_EQ (processor.getBoolParameter ("gain"), nullptr);
}

} // namespace mk::test
