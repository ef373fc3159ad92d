#include "AnalysisTestHelpers.h"
#include "ProductProcessorHarness.h"

#include <pavo/analysis/ColourMap.h>
#include <pavo/analysis/ParameterIDs.h>
#include <sharedKit/processor/PluginGlobalSettings.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>
#include <thread>

namespace mk::test
{

namespace IDs = pavo::ParameterIDs;
using pavo::AudioPluginAudioProcessor;

namespace
{
constexpr double sampleRate = 48000.0;

const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

juce::AudioBuffer<float> makeBuffer (const std::vector<std::vector<float>>& channels)
{
    juce::AudioBuffer<float> buffer (static_cast<int> (channels.size()), static_cast<int> (channels.front().size()));

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, channels[static_cast<size_t> (c)].data(), buffer.getNumSamples());

    return buffer;
}

juce::AudioBuffer<float> makeNoiseBuffer (int numChannels, int numSamples, juce::int64 seed)
{
    std::vector<std::vector<float>> channels;

    for (int c = 0; c < numChannels; ++c)
        channels.push_back (makeNoise (numSamples, seed + c));

    return makeBuffer (channels);
}

::testing::AssertionResult bitIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << "sizes differ";

    for (int c = 0; c < actual.getNumChannels(); ++c)
        if (std::memcmp (actual.getReadPointer (c), expected.getReadPointer (c), sizeof (float) * static_cast<size_t> (actual.getNumSamples())) != 0)
            return ::testing::AssertionFailure() << "channel " << c << " differs";

    return ::testing::AssertionSuccess();
}

/** A processor whose display shows, so that its audio callback feeds the analysis. With no hop
    set, "ana" makes no frames and every pushed sample stays in the FIFO to be counted.
*/
struct ShowingProcessor : public ProductProcessorHarness
{
    explicit ShowingProcessor (const juce::AudioChannelSet& channels = stereo, int blockSize = 512)
    {
        prepare (channels, sampleRate, blockSize);
        (*this)->setDisplayInactive (false);
    }

    /** Processes the buffer and reports whether the analysis received its samples. */
    bool processAndCountPushed (juce::AudioBuffer<float>& buffer)
    {
        auto& analysis = (*this)->fftProcessor;
        const auto before = analysis.getNumSamplesReady();
        process (buffer);
        return analysis.getNumSamplesReady() == before + buffer.getNumSamples();
    }
};
} // namespace

//==============================================================================
TEST (ProductProcessor, AcceptsOnlyMonoAndStereoWithEqualInputAndOutput)
{
    struct Case
    {
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    const Case cases[] {
        { mono, mono, true },
        { stereo, stereo, true },
        { mono, stereo, false },
        { stereo, mono, false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
        { stereo, juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), stereo, false },
        { stereo, juce::AudioChannelSet::disabled(), false },
    };

    ProductProcessorHarness processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (ProductProcessor, StartsInactiveWithItsParametersReachingTheEngine)
{
    ProductProcessorHarness processor;

    EXPECT_TRUE (processor->isDisplayInactive());
    EXPECT_FALSE (processor->isAutoFreezeActive());
    EXPECT_TRUE (processor->lockedParams.contains (IDs::freeze.getParamID()));
    EXPECT_TRUE (processor->lockedParams.contains (IDs::internal.getParamID()));
    EXPECT_EQ (processor->lockedParams.size(), 2);

    // The floor and ceiling defaults (−100 dB, 0 dB) reached both engine objects at construction.
    EXPECT_FLOAT_EQ (processor->imageBuilder.getFloorDb(), -100.0f);
    EXPECT_FLOAT_EQ (processor->imageBuilder.getCeilingDb(), 0.0f);
    EXPECT_NEAR (processor->fftProcessor.getFloorLinear(), 1.0e-5f, 1.0e-10f);

    EXPECT_EQ (processor->getReleaseNotesUrl(), juce::String (PAVO_MAKER_WEB_ADDRESS) + "/releaseNotes/pavo");
    EXPECT_EQ (processor->getProductPageUrl(), juce::String (PAVO_MAKER_WEB_ADDRESS) + "/product/pavo");
    EXPECT_TRUE (processor->getReleaseNotesUrl().startsWith ("https://"));
}

TEST (ProductProcessor, InactiveDisplayOnlyPassesAudioThrough)
{
    ProductProcessorHarness processor;
    processor.prepare (stereo, sampleRate, 512);
    processor.setParameter (IDs::autoFreeze, 1.0f);

    const auto input = makeNoiseBuffer (2, 512, 1);
    auto buffer = input;
    processor.process (buffer);

    EXPECT_TRUE (bitIdentical (buffer, input));
    EXPECT_EQ (processor->fftProcessor.getNumSamplesReady(), 0);

    // Nothing ran, so the auto-freeze flag kept its value.
    EXPECT_FALSE (processor->isAutoFreezeActive());
}

// The analysis receives one channel: the average of all channels, or the only one.
TEST (ProductProcessor, AnalysisReceivesTheMonoAverage)
{
    // Bins 43 and 100 of a 2048-point FFT at 48 kHz, so that each sine sits on a bin centre.
    constexpr int fftSize = 2048, windowLength = fftSize - 1;
    constexpr int binA = 43, binB = 100;
    const auto frequencyOf = [] (int bin) { return bin * sampleRate / fftSize; };

    // A Hann-windowed sine on a bin centre reads its amplitude times W / N.
    constexpr double windowGain = static_cast<double> (windowLength) / fftSize;

    struct Case
    {
        const char* name;
        juce::AudioChannelSet channels;
        std::vector<float> amplitudesOnA, amplitudesOnB; // per channel
        double expectedA, expectedB;
    };

    const Case cases[] {
        { "stereo", stereo, { 0.8f, 0.0f }, { 0.0f, 0.4f }, 0.4, 0.2 },
        { "stereo, both on one bin", stereo, { 0.5f, 0.3f }, { 0.0f, 0.0f }, 0.4, 0.0 },
        { "mono", mono, { 0.8f }, { 0.4f }, 0.8, 0.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShowingProcessor processor (c.channels, fftSize);
        auto& analysis = processor->fftProcessor;
        ASSERT_TRUE (configure (analysis, windowLength, fftSize));

        const auto sineA = makeSine (fftSize, frequencyOf (binA), sampleRate);
        const auto sineB = makeSine (fftSize, frequencyOf (binB), sampleRate);
        std::vector<std::vector<float>> channels;

        for (size_t ch = 0; ch < c.amplitudesOnA.size(); ++ch)
        {
            std::vector<float> samples (fftSize);

            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = c.amplitudesOnA[ch] * sineA[i] + c.amplitudesOnB[ch] * sineB[i];

            channels.push_back (samples);
        }

        const auto input = makeBuffer (channels);
        auto buffer = input;
        const auto target = analysis.getNumFramesMade() + 1;
        processor.process (buffer);

        EXPECT_TRUE (bitIdentical (buffer, input));
        ASSERT_TRUE (waitForFramesMade (analysis, target));
        const auto frames = popAllFrames (analysis);
        ASSERT_EQ (frames.size(), 1u);
        EXPECT_NEAR (frames[0][binA].magnitude, c.expectedA * windowGain, 1.0e-4);
        EXPECT_NEAR (frames[0][binB].magnitude, c.expectedB * windowGain, 1.0e-4);
    }
}

// Each row: "freeze", "autoFreeze", what the play head reports block by block (nullopt: no
// position), then whether the last block was analysed and the auto-freeze flag after it.
TEST (ProductProcessor, FreezeAndAutoFreezeFollowTheTransport)
{
    using Transport = std::optional<bool>;
    constexpr Transport none, playing { true }, stopped { false };

    struct Case
    {
        const char* name;
        bool freeze, autoFreeze;
        std::vector<Transport> transport;
        bool analysed, autoFrozen;
    };

    const Case cases[] {
        { "nothing on", false, false, { stopped }, true, false },
        { "freeze, playing", true, false, { playing }, false, false },
        { "auto-freeze, stopped", false, true, { stopped }, false, true },
        { "auto-freeze, playing", false, true, { playing }, true, false },
        { "auto-freeze, no play head from the start", false, true, { none }, false, true },
        { "auto-freeze, play head gone after playing", false, true, { playing, none, none }, true, false },
        { "auto-freeze, play head gone after stopping", false, true, { playing, stopped, none }, false, true },
        { "auto-freeze and freeze, playing", true, true, { playing }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShowingProcessor processor;
        processor.setParameter (IDs::freeze, c.freeze ? 1.0f : 0.0f);
        processor.setParameter (IDs::autoFreeze, c.autoFreeze ? 1.0f : 0.0f);

        const auto input = makeNoiseBuffer (2, 256, 7);
        bool analysed = false;

        for (const auto& transport : c.transport)
        {
            processor.setTransport (transport);
            auto buffer = input;
            analysed = processor.processAndCountPushed (buffer);
            EXPECT_TRUE (bitIdentical (buffer, input));
        }

        EXPECT_EQ (analysed, c.analysed);
        EXPECT_EQ (processor->isAutoFreezeActive(), c.autoFrozen);
        EXPECT_EQ (processor->fftProcessor.frozen.load(), ! c.analysed);
    }
}

TEST (ProductProcessor, FftSizeChoicesSelectTheWindowLength)
{
    const int expectedSizes[] { 256, 512, 1024, 2048, 4096, 8192, 8192, 8192, 8192, 8192 };

    ShowingProcessor processor;
    auto& analysis = processor->fftProcessor;
    auto buffer = makeNoiseBuffer (2, 64, 3);

    // Index 9 first, so that every later row changes the size.
    for (const auto index : { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        processor.setParameter (IDs::fftSize, static_cast<float> (index));
        const auto expected = expectedSizes[index];
        EXPECT_EQ (AudioPluginAudioProcessor::getFftSizeForIndex (index), expected);

        // "ana" applies a posted length at the start of its next pass; each block wakes it.
        EXPECT_TRUE (waitUntil ([&]
                                {
                                    processor.process (buffer);
                                    return analysis.getWindowLength() == expected - 1;
                                }));
        EXPECT_EQ (analysis.getFftSize(), expected);
    }

    EXPECT_EQ (AudioPluginAudioProcessor::getFftSizeForIndex (-1), 256);
    EXPECT_EQ (AudioPluginAudioProcessor::getFftSizeForIndex (100), 8192);
}

TEST (ProductProcessor, ModeSetsTheEnhancedFlagOnTheNextBlock)
{
    ShowingProcessor processor;
    auto buffer = makeNoiseBuffer (2, 64, 5);

    for (const auto mode : { 0, 1, 0 })
    {
        processor.setParameter (IDs::mode, static_cast<float> (mode));
        processor.process (buffer);
        EXPECT_EQ (processor->fftProcessor.isEnhanced(), mode == 1) << "mode " << mode;
    }
}

// Each row: floor and ceiling in dB, then the analysis thread's linear floor.
TEST (ProductProcessor, GainRangeReachesBothEngineObjects)
{
    struct Case
    {
        float floorDb, ceilingDb, analysisFloor;
    };

    const Case cases[] {
        { -60.0f, -80.0f, 1.0e-4f }, // the lower level wins, the builder keeps the inversion
        { -80.0f, -60.0f, 1.0e-4f },
        { -140.0f, 0.0f, 0.0f },     // the floor is off at −140 dB
        { -20.0f, -140.0f, 0.0f },
        { -139.0f, -10.0f, std::pow (10.0f, -139.0f / 20.0f) },
        { 0.0f, 0.0f, 1.0f },
    };

    ProductProcessorHarness processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.floorDb) + " / " + std::to_string (c.ceilingDb));
        processor.setParameter (IDs::floor, c.floorDb);
        processor.setParameter (IDs::ceiling, c.ceilingDb);

        EXPECT_NEAR (processor->fftProcessor.getFloorLinear(), c.analysisFloor, c.analysisFloor * 1.0e-5f);
        EXPECT_FLOAT_EQ (processor->imageBuilder.getFloorDb(), c.floorDb);
        EXPECT_FLOAT_EQ (processor->imageBuilder.getCeilingDb(), c.ceilingDb);
    }
}

// Each row: the sample rate a host prepares with, then the rate the callback must see (0: not
// called) and the analysis thread's rate afterwards.
TEST (ProductProcessor, PrepareForwardsOnlyValidSampleRateChanges)
{
    struct Case
    {
        double preparedRate, expectedCall, analysisRate;
    };

    const Case cases[] {
        { 0.0, 0.0, 44100.0 }, // nothing at all before a valid rate
        { -48000.0, 0.0, 44100.0 },
        { 48000.0, 48000.0, 48000.0 },
        { 48000.0, 0.0, 48000.0 },
        { 0.0, 0.0, 48000.0 },
        { std::nan (""), 0.0, 48000.0 },
        { 96000.0, 96000.0, 96000.0 },
        { 44100.0, 44100.0, 44100.0 },
    };

    ProductProcessorHarness processor;
    double called = 0.0;
    processor->onSampleRateChanged = [&] (double rate) { called = rate; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preparedRate);
        called = 0.0;
        processor->prepareToPlay (c.preparedRate, 512);
        EXPECT_EQ (called, c.expectedCall);
        EXPECT_EQ (processor->fftProcessor.getSampleRate(), c.analysisRate);
    }

    processor->onSampleRateChanged = nullptr;
    called = 0.0;
    EXPECT_FALSE (static_cast<bool> (processor->onSampleRateChanged));
    processor->prepareToPlay (22050.0, 512);
    EXPECT_EQ (called, 0.0);
}

// Each row: the stored 1-based preference (nullopt: absent), then the colour map index.
TEST (ProductProcessor, PreferredMapFromTheSettingsFileSelectsTheColourMap)
{
    struct Case
    {
        std::optional<int> preferedMap;
        int expectedIndex;
    };

    const Case cases[] { { std::nullopt, 0 }, { 3, 2 }, { 1, 0 }, { 46, 45 }, { 0, 0 }, { -5, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preferedMap.has_value() ? std::to_string (*c.preferedMap) : "absent");

        {
            // The last handle to go writes the file; the processor's first handle reads it.
            sharedKit::PluginGlobalSettings settings;

            if (c.preferedMap.has_value())
                settings.getSettings().setProperty (sharedKit::PluginGlobalSettings::preferedMap, *c.preferedMap, nullptr);
            else
                settings.getSettings().removeProperty (sharedKit::PluginGlobalSettings::preferedMap, nullptr);
        }

        ProductProcessorHarness processor;
        auto* colourMap = processor->getChoiceParameter (IDs::colourMap.getParamID());
        ASSERT_NE (colourMap, nullptr);
        EXPECT_EQ (colourMap->getIndex(), c.expectedIndex);
    }
}

TEST (ProductProcessor, BlocksLongerThanAnnouncedAreStillMixedAndAnalysed)
{
    ShowingProcessor processor (stereo, 256);

    for (const auto numSamples : { 4096, 257, 256, 1, 0 })
    {
        SCOPED_TRACE (numSamples);
        const auto input = makeNoiseBuffer (2, numSamples, numSamples);
        auto buffer = input;
        EXPECT_TRUE (processor.processAndCountPushed (buffer));
        EXPECT_TRUE (bitIdentical (buffer, input));
    }
}

// Noise, silence, impulses and full-scale input come back bit for bit while the analysis runs,
// so no NaN, infinity or subnormal can appear that was not in the input.
TEST (ProductProcessor, AnalysingLeavesEverySignalUntouched)
{
    constexpr int blockSize = 512;

    struct Signal
    {
        const char* name;
        std::function<float (int channel, int index)> sample;
    };

    const Signal signals[] {
        { "noise", [] (int channel, int index) { return juce::Random ((channel + 1) * 7919 + index).nextFloat() * 2.0f - 1.0f; } },
        { "silence", [] (int, int) { return 0.0f; } },
        { "impulses", [] (int channel, int index) { return index % 97 == channel ? 1.0f : 0.0f; } },
        { "full-scale square", [] (int channel, int index) { return (index / 24 + channel) % 2 == 0 ? 1.0f : -1.0f; } },
        { "full-scale DC", [] (int, int) { return -1.0f; } },
    };

    for (const auto& channels : { stereo, mono })
    {
        for (const auto mode : { 0, 1 })
        {
            ShowingProcessor processor (channels, blockSize);
            processor->fftProcessor.setHop (128);
            processor.setParameter (IDs::mode, static_cast<float> (mode));

            for (const auto& signal : signals)
            {
                SCOPED_TRACE (channels.getDescription() + ", mode " + juce::String (mode) + ", " + signal.name);
                juce::AudioBuffer<float> input (channels.size(), blockSize);

                for (int c = 0; c < input.getNumChannels(); ++c)
                    for (int i = 0; i < blockSize; ++i)
                        input.setSample (c, i, signal.sample (c, i));

                for (int block = 0; block < 8; ++block)
                {
                    auto buffer = input;
                    processor.process (buffer);
                    ASSERT_TRUE (bitIdentical (buffer, input)) << "block " << block;
                }
            }
        }
    }
}

//==============================================================================
// The view side simulated: a hop, an image size and display ticks, as the spectrogram view sets
// them. A 440 Hz sine through the audio callback must light the row of 440 Hz.
TEST (ProductProcessor, ASineThroughTheAudioCallbackLightsItsRowInThePublishedImage)
{
    constexpr int blockSize = 512, hop = 256, width = 120, height = 300;
    constexpr int grayMap = 0;
    constexpr double frequency = 440.0;

    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode == 0 ? "Classic" : "Enhanced");
        ShowingProcessor processor (stereo, blockSize);
        auto& analysis = processor->fftProcessor;
        auto& builder = processor->imageBuilder;
        processor.setParameter (IDs::mode, static_cast<float> (mode));
        processor.setParameter (IDs::drawMode, 1.0f);

        analysis.setHop (hop);
        builder.setColourMap (std::make_unique<pavo::ColourMap> (grayMap));
        builder.setFramesPerColumn (1);
        builder.setSize (width, height);

        // Enough audio to fill the visible image after the window length of latency.
        const auto numSamples = (width + 16) * hop;
        const auto sine = makeSine (numSamples, frequency, sampleRate, 0.5f);

        for (int start = 0; start + blockSize <= numSamples; start += blockSize)
        {
            auto buffer = makeBuffer ({ { sine.begin() + start, sine.begin() + start + blockSize },
                                        { sine.begin() + start, sine.begin() + start + blockSize } });
            const auto target = analysis.getNumFramesMade() + static_cast<std::uint64_t> (blockSize / hop);
            processor.process (buffer);
            ASSERT_TRUE (waitForFramesMade (analysis, target));

            // One display tick per block, allowing every waiting frame.
            builder.processTick (static_cast<float> (analysis.getNumFramesReady()));
        }

        const auto image = builder.getTripleBuffer().take();
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getHeight(), height);

        // The newest columns are at the right in Scroll mode; judge the right half.
        std::vector<double> rowBrightness (height, 0.0);

        for (int x = width / 2; x < width; ++x)
            for (int y = 0; y < height; ++y)
                rowBrightness[static_cast<size_t> (y)] += static_cast<double> (image.getPixelAt (x, y).getBrightness());

        const auto brightestRow = static_cast<int> (std::max_element (rowBrightness.begin(), rowBrightness.end()) - rowBrightness.begin());
        EXPECT_NEAR (brightestRow, builder.getRowForFrequency (static_cast<float> (frequency)), 1.5f);
        EXPECT_GT (rowBrightness[static_cast<size_t> (brightestRow)] / (width / 2), 0.5);
    }
}

//==============================================================================
// The host prepares on its own thread while the editor side sets and clears the callback on the
// message thread: once cleared, the callback must never run again, so an editor that clears it
// and goes is never called after it has gone.
TEST (ProductProcessor, SampleRateCallbackIsNeverCalledAfterItWasCleared)
{
    ProductProcessorHarness processor;

    struct Receiver
    {
        std::atomic<bool> alive { true };
        std::atomic<int> calls { 0 };
    };

    std::atomic<bool> stop { false };
    std::atomic<int> callsIntoDeadReceivers { 0 };

    std::thread host ([&]
                      {
                          for (int i = 0; ! stop.load(); ++i)
                              processor->prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 64);
                      });

    int totalCalls = 0;
    const auto end = juce::Time::getMillisecondCounter() + 300;

    while (juce::Time::getMillisecondCounter() < end)
    {
        auto receiver = std::make_unique<Receiver>();
        processor->onSampleRateChanged = [&callsIntoDeadReceivers, r = receiver.get()] (double)
        {
            if (! r->alive.load())
                ++callsIntoDeadReceivers;

            ++r->calls;
        };

        std::this_thread::yield();
        processor->onSampleRateChanged = nullptr;
        receiver->alive = false;
        totalCalls += receiver->calls.load();
        receiver.reset();
    }

    stop = true;
    host.join();

    EXPECT_EQ (callsIntoDeadReceivers.load(), 0);
    std::cout << totalCalls << " sample-rate calls reached a live receiver" << std::endl;
}

} // namespace mk::test
