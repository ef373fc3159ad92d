/*
 * Tests the sharedKit processor base through TestProcessor and the plug-in entry point: buses and
 * names, the single program, how state loads schedule resets, bypass and its latency delay line,
 * the default editor size, and the alignment and parameter listening of the created product. A
 * state load leaves resetCount alone until the next processBlock, so tests process a block before
 * they check it.
 */
#include "TestProcessor.h"

#include <plugin/PluginEntry.h>

#include <gtest/gtest.h>

#include <vector>

namespace mk::test
{

namespace
{
// Uniform noise in [-1, 1) from the given generator, so a fixed seed gives the same buffers.
juce::AudioBuffer<float> makeNoise (int channels, int samples, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

bool buffersIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Compares raw bits with memcmp, so 0.0 and -0.0 count as different; buffers of different
    // shapes are never identical.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}
} // namespace

TEST (PluginProcessor, BusesAndNames)
{
    TestProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getName(), "Pavo");
    EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMS");
    EXPECT_EQ (processor.dataTree.getType().toString(), "Data");
    EXPECT_EQ (processor.settingsTree.getType().toString(), "Settings");
}

TEST (PluginProcessor, OneProgramWhateverTheHostSelects)
{
    TestProcessor processor;
    // Selecting program 5 and renaming program 0 must both be ignored.
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "renamed");

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Pavo");
}

TEST (PluginProcessor, EveryStateLoadCausesExactlyOneResetBeforeTheNextBlock)
{
    TestProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.resetCount, 0);

    // Two loads in a row still leave only one reset pending.
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (processor.resetCount, 0) << "reset belongs to the audio thread";

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.resetCount, 1);

    // A second block without a new load must not reset again.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.resetCount, 1);

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.resetCount, 2);
}

TEST (PluginProcessor, StateThatIsNotOursCausesNoReset)
{
    TestProcessor processor;
    juce::MemoryBlock chunk;
    // A well-formed chunk whose root is some other tag, then 7 bytes that are no chunk at all.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomeOtherProduct"), chunk);

    processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    processor.setStateInformation ("garbage", 7);

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.resetCount, 0);
}

TEST (PluginProcessor, BypassedAudioPassesUnchangedEvenBeforePrepare)
{
    juce::Random random (1234);
    TestProcessor processor;
    juce::MidiBuffer midi;

    const auto input = makeNoise (2, 512, random);
    auto buffer = input;
    // Runs before prepareToPlay, so bypass must work without a prepared delay line.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (buffersIdentical (buffer, input));

    processor.prepareToPlay (44100.0, 512);

    for (int block = 0; block < 3; ++block)
    {
        const auto next = makeNoise (2, 512, random);
        buffer = next;
        processor.processBlockBypassed (buffer, midi);
        EXPECT_TRUE (buffersIdentical (buffer, next));
    }
}

TEST (PluginProcessor, BypassDelayLineFollowsTheReportedLatencyAndOnlyGrows)
{
    TestProcessor processor;
    juce::MidiBuffer midi;

    // Sends +1 on channel 0 and -1 on channel 1 at sample 0. Returns where channel 0's impulse
    // lands and channel 1's value there, or (-1, 0) if nothing appears within 64 samples. The -1
    // on channel 1 shows that the channels stay apart.
    auto runImpulse = [&processor, &midi]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, -1.0f);
        processor.processBlockBypassed (buffer, midi);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (0, i) != 0.0f)
                return std::make_pair (i, buffer.getSample (1, i));

        return std::make_pair (-1, 0.0f);
    };

    processor.maxLatency = 16;
    processor.setLatencySamples (16);
    processor.prepareToPlay (48000.0, 64);
    EXPECT_EQ (runImpulse(), std::make_pair (16, -1.0f));

    // A smaller maximum keeps the longer line: the reported latency can still be honoured.
    processor.maxLatency = 4;
    processor.prepareToPlay (48000.0, 64);
    // With the reported latency still 16, the line keeps 16 samples although the maximum is now 4.
    EXPECT_EQ (runImpulse(), std::make_pair (16, -1.0f));

    processor.maxLatency = 32;
    processor.setLatencySamples (32);
    processor.prepareToPlay (48000.0, 64);
    // Raising both to 32 grows the line, and the impulse arrives at sample 32.
    EXPECT_EQ (runImpulse(), std::make_pair (32, -1.0f));
}

// A host may change the layout without preparing again: the line keeps the channels it was
// prepared for, and any channel beyond them passes unchanged.
TEST (PluginProcessor, BypassDelayLineDelaysOnlyTheChannelsItWasPreparedFor)
{
    constexpr int latency = 8, blockSize = 32;

    struct Case
    {
        juce::AudioChannelSet prepared, current;
        int delayedChannels;
    };

    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), 2 },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), 1 },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), 1 },
    };

    const auto setLayout = [] (TestProcessor& processor, const juce::AudioChannelSet& channels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        return processor.setBusesLayout (layout);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prepared.getDescription() + " then " + c.current.getDescription());
        TestProcessor processor;
        processor.maxLatency = latency;
        processor.setLatencySamples (latency);
        ASSERT_TRUE (setLayout (processor, c.prepared));
        processor.prepareToPlay (48000.0, blockSize);
        ASSERT_TRUE (setLayout (processor, c.current));

        // The buffer takes the current layout's channel count, which may differ from the prepared
        // one.
        juce::AudioBuffer<float> buffer (c.current.size(), blockSize);
        buffer.clear();

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, 0, 1.0f);

        juce::MidiBuffer midi;
        processor.processBlockBypassed (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            std::vector<int> nonZero;

            for (int i = 0; i < blockSize; ++i)
                if (buffer.getSample (channel, i) != 0.0f)
                    nonZero.push_back (i);

            // Each channel must hold exactly one nonzero sample: at 8 if it is delayed, at 0 if it
            // passes unchanged. With mono prepared and stereo current, only channel 0 is delayed.
            EXPECT_EQ (nonZero, std::vector<int> { channel < c.delayedChannels ? latency : 0 }) << "channel " << channel;
        }
    }
}

TEST (PluginProcessor, DefaultEditorSize)
{
    struct Case
    {
        int instanceWidth, instanceHeight;
        const char* storedWidth;
        const char* storedHeight;
        int expectedWidth, expectedHeight;
    };

    // A positive instance size wins; otherwise a stored default that reads as a positive number;
    // otherwise 1050 by 900. An instance size of 0 counts as unset, so the stored 1400 by 800
    // applies.
    const Case cases[] {
        { -1, -1, nullptr, nullptr, 1050, 900 },
        { -1, -1, "0", "0", 1050, 900 },
        { -1, -1, "-7", "abc", 1050, 900 },
        { -1, -1, "1400", "800", 1400, 800 },
        { 1200, 700, "1400", "800", 1200, 700 },
        { 0, 0, "1400", "800", 1400, 800 },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        // The global settings may already hold defaults, so both are removed and each case starts
        // from only its own stored values.
        auto settings = processor.globalSettings.getSettings();
        settings.removeProperty (sharedKit::PluginGlobalSettings::defaultWidth, nullptr);
        settings.removeProperty (sharedKit::PluginGlobalSettings::defaultHeight, nullptr);

        if (c.storedWidth != nullptr)
            settings.setProperty (sharedKit::PluginGlobalSettings::defaultWidth, c.storedWidth, nullptr);

        if (c.storedHeight != nullptr)
            settings.setProperty (sharedKit::PluginGlobalSettings::defaultHeight, c.storedHeight, nullptr);

        processor.lastEditorWidth = c.instanceWidth;
        processor.lastEditorHeight = c.instanceHeight;

        EXPECT_EQ (processor.getDefaultEditorWidth(), c.expectedWidth) << c.instanceWidth << " " << (c.storedWidth ? c.storedWidth : "absent");
        EXPECT_EQ (processor.getDefaultEditorHeight(), c.expectedHeight) << c.instanceHeight << " " << (c.storedHeight ? c.storedHeight : "absent");
    }
}

TEST (PluginEntry, CreatesTheProductAlignedAndListeningToItsParameters)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    ASSERT_NE (processor, nullptr);
    // The returned processor must start on a 128-byte boundary.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (processor.get()) % 128, 0u);

    auto* base = dynamic_cast<sharedKit::PluginProcessor*> (processor.get());
    ASSERT_NE (base, nullptr);

    // The base listens to every parameter: any change marks the current preset dirty.
    base->presetsManager.setDirty (false);
    auto* internal = base->parameters.getParameter ("internal");
    ASSERT_NE (internal, nullptr);
    // No messages are pumped before the check, so the dirty flag must be set synchronously by this
    // change.
    internal->setValueNotifyingHost (0.5f);
    EXPECT_TRUE (base->presetsManager.isDirty());
}

} // namespace mk::test
