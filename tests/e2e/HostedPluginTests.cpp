#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace mk::test
{

namespace
{
juce::AudioBuffer<float> makeNoise (int channels, int samples, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

::testing::AssertionResult identical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << "sizes differ";

    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            if (std::memcmp (actual.getReadPointer (c) + i, expected.getReadPointer (c) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": "
                                                     << actual.getSample (c, i) << " instead of " << expected.getSample (c, i);

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (HostedPlugin, IdentifiesItselfAsTheProduct)
{
    PluginHost host;
    const auto* description = host.getDescription();
    ASSERT_NE (description, nullptr) << PluginHost::getBundle().getFullPathName();

    EXPECT_EQ (description->name, "Pavo");
    EXPECT_EQ (description->manufacturerName, "Morvek");
    EXPECT_EQ (description->version, "1.2.0");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_FALSE (description->isInstrument);

    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr) << host.getLastError();
    EXPECT_EQ (instance->getName(), "Pavo");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

TEST (HostedPlugin, PassesAudioThroughBitExactInStereoAndMono)
{
    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr) << host.getLastError();

    juce::Random random (42);
    juce::MidiBuffer midi;
    constexpr int blockSize = 512;

    // Hosts may call before preparing; the audio must come back as it went in.
    {
        const auto input = makeNoise (2, blockSize, random);
        auto buffer = input;
        instance->processBlock (buffer, midi);
        EXPECT_TRUE (identical (buffer, input));
    }

    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (set.getDescription().toStdString());

        instance->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (instance->setBusesLayout (layout));

        instance->prepareToPlay (48000.0, blockSize);

        for (int block = 0; block < 20; ++block)
        {
            const auto input = makeNoise (set.size(), blockSize - block * 7, random);
            auto buffer = input;

            if (block % 4 == 3)
                instance->processBlockBypassed (buffer, midi);
            else
                instance->processBlock (buffer, midi);

            ASSERT_TRUE (identical (buffer, input)) << "block " << block;
        }
    }

    instance->releaseResources();
}


TEST (HostedPlugin, StateMovesBetweenInstancesAndDamagedStateIsIgnored)
{
    PluginHost host;
    auto source = host.createInstance();
    auto target = host.createInstance();
    ASSERT_NE (source, nullptr) << host.getLastError();
    ASSERT_NE (target, nullptr) << host.getLastError();

    for (auto* parameter : source->getParameters())
        if (parameter->isAutomatable())
            parameter->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock restored;
    target->getStateInformation (restored);
    EXPECT_EQ (restored, state);

    const auto seed = juce::Time::currentTimeMillis();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);

    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock damaged (state);
        damaged.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (state.getSize()) + 1)));

        for (int j = 0; j < 4 && damaged.getSize() > 0; ++j)
            damaged[static_cast<size_t> (random.nextInt (static_cast<int> (damaged.getSize())))] = static_cast<char> (random.nextInt (256));

        target->setStateInformation (damaged.getData(), static_cast<int> (damaged.getSize()));
    }

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    target->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

} // namespace mk::test
