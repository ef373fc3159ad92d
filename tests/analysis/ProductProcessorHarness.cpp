/*
 * Builds the product processor, either through the plug-in entry or from a test-made subclass, and
 * drives it directly. It wires in a fake play head and exposes prepare, parameter changes and
 * block processing. The play head is attached in both constructors and detached in the destructor
 * before releaseResources.
 */
#include "ProductProcessorHarness.h"

#include <plugin/PluginEntry.h>

#include <gtest/gtest.h>

namespace mk::test
{

ProductProcessorHarness::ProductProcessorHarness()
{
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    // The cast gives null if the entry returns another class. Ownership moves to processor only on
    // success; otherwise created still deletes the object.
    processor.reset (dynamic_cast<pavo::AudioPluginAudioProcessor*> (created.get()));

    if (processor != nullptr)
        created.release();

    EXPECT_NE (processor, nullptr);
    processor->setPlayHead (&playHead);
}

ProductProcessorHarness::ProductProcessorHarness (std::unique_ptr<pavo::AudioPluginAudioProcessor> made)
    : processor (std::move (made))
{
    // A test-made processor has not been through the plug-in entry, so its post-construction hook
    // is called here.
    processor->addParameterListeners();
    processor->setPlayHead (&playHead);
}

ProductProcessorHarness::~ProductProcessorHarness()
{
    processor->setPlayHead (nullptr);
    processor->releaseResources();
}

void ProductProcessorHarness::prepare (const juce::AudioChannelSet& channels, double sampleRate, int maximumBlockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    ASSERT_TRUE (processor->setBusesLayout (layout));

    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
}

void ProductProcessorHarness::setParameter (const juce::ParameterID& id, float plainValue)
{
    auto* parameter = processor->parameters.getParameter (id.getParamID());
    ASSERT_NE (parameter, nullptr) << id.getParamID();
    // setValueNotifyingHost takes a normalised value, so the plain value is first mapped through
    // the parameter's own range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ProductProcessorHarness::process (juce::AudioBuffer<float>& buffer)
{
    processor->processBlock (buffer, midi);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ProductProcessorHarness::FakePlayHead::getPosition() const
{
    // With no transport set, the play head reports no position at all rather than a stopped one.
    if (! playing.has_value())
        return {};

    PositionInfo position;
    position.setIsPlaying (*playing);
    return position;
}

} // namespace mk::test
