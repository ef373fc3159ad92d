/*
 * Pushes samples into an FFTProcessor, whose own analysis thread turns hops of them into
 * SpectralFrames, then pops the frames and compares them with a double-precision reference DFT of
 * the samples each frame should cover. slice rebuilds the expected window and
 * expectMatchesReference reports the worst bin. Analysis runs on another thread, so each case
 * waits for a count of made frames before popping. The cases cover FFT sizing, hop selection,
 * amplitude scaling, Enhanced reassignment, the magnitude floor, overflow of both FIFOs, flushing,
 * settings changes, stopping while a frame is being read, and sample-rate notices.
 */
#include "AnalysisTestHelpers.h"

#include "../support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mk::test
{

using pavo::FFTProcessor;
using pavo::SpectralFrame;

namespace
{
constexpr auto pi = juce::MathConstants<double>::pi;

// Float transforms against a double-precision DFT of signals within ±1.
constexpr auto magnitudeTolerance = 1.0e-4;

// Copies length samples from start on; a negative start fills the front with zeros. For example,
// start -767 with length 1023 gives 767 zeros and then samples 0..255. The end is not bounded, so
// start + length must stay within samples.size().
std::vector<float> slice (const std::vector<float>& samples, long start, int length)
{
    // Samples before the stream began read as the zeros the window starts with.
    std::vector<float> result (static_cast<size_t> (length), 0.0f);

    for (int i = 0; i < length; ++i)
        if (start + i >= 0)
            result[static_cast<size_t> (i)] = samples[static_cast<size_t> (start + i)];

    return result;
}

// Gets the reference magnitudes of the window padded to fftSize, requires the same bin count, and
// tracks the largest absolute error and its bin. It expects only that worst error to be under the
// tolerance, so a failing frame reports one line.
void expectMatchesReference (const SpectralFrame& frame, const std::vector<float>& windowSamples, int fftSize, const std::string& what)
{
    const auto reference = referenceMagnitudes (windowSamples, fftSize);
    // A failed ASSERT returns from this helper only, which keeps the loop from indexing past a
    // frame of the wrong size.
    ASSERT_EQ (frame.size(), reference.size()) << what;

    auto worst = 0.0;
    auto worstBin = 0;

    for (size_t k = 0; k < reference.size(); ++k)
    {
        const auto error = std::abs (static_cast<double> (frame[k].magnitude) - reference[k]);

        if (error > worst)
        {
            worst = error;
            worstBin = static_cast<int> (k);
        }
    }

    EXPECT_LT (worst, magnitudeTolerance) << what << ", bin " << worstBin;
}
} // namespace

//==============================================================================
TEST (FFTProcessor, StartsWithTheDefaultWindowAndNoHop)
{
    FFTProcessor processor;

    EXPECT_EQ (processor.getThreadName(), "ana");
    // The thread is already running right after construction, with no start call.
    EXPECT_TRUE (processor.isThreadRunning());
    // Default window length 1023 with pad mode 0 gives FFT size 1024, the next power of two, and
    // 1024 / 2 + 1 = 513 bins.
    EXPECT_EQ (processor.getCurrentSettings(), (pavo::FFTSettings { 1023, 0, 2 }));
    EXPECT_EQ (processor.getFftSize(), 1024);
    EXPECT_EQ (processor.getNumBins(), 513);
    EXPECT_EQ (processor.getHop(), 0);
    EXPECT_DOUBLE_EQ (processor.getSampleRate(), 44100.0);

    // Without a hop nothing is analysed, however much is pushed.
    pushInBlocks (processor, makeNoise (8192, 1));
    // The sleep gives the thread time to act, so a count of zero shows that hop 0 stops analysis
    // rather than delaying it.
    juce::Thread::sleep (20);
    EXPECT_EQ (processor.getNumFramesMade(), 0u);
}

TEST (FFTProcessor, FftSizeFollowsWindowLengthAndPadding)
{
    struct Case
    {
        pavo::FFTSettings settings;
        int fftSize;
    };

    // The size is the next power of two at or above W, doubled for each pad step: 1023 with pad 1
    // gives 2048 and with pad 2 gives 4096. Pad 7 yields 1024, the same as pad 0.
    const Case cases[] = {
        { { 255, 0, 2 }, 256 },
        { { 256, 0, 2 }, 256 },
        { { 257, 0, 2 }, 512 },
        { { 1023, 1, 2 }, 2048 },
        { { 1023, 2, 2 }, 4096 },
        { { 1023, 7, 2 }, 1024 },
        { { 8191, 0, 2 }, 8192 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FFTProcessor::getFftSize (c.settings), c.fftSize) << c.settings.windowLength << " pad " << c.settings.padMode;
}

// Each frame must hold the Hann-windowed transform of exactly the samples the hop rule selects:
// with hop < W the latest W samples, with hop >= W the first W of each hop. The sizes include
// hops beyond twice the FFT size; under AddressSanitizer any write outside the buffers fails.
TEST (FFTProcessor, FramesHoldTheSamplesTheHopSelects)
{
    struct Case
    {
        int windowLength, hop;
    };

    // The cases are overlapping hops (256 < 1023), hops with gaps (768 > 255), a hop twelve times
    // the 256-point FFT, and two with the hop equal to W.
    const Case cases[] = { { 1023, 256 }, { 255, 768 }, { 255, 3072 }, { 255, 255 }, { 2047, 2047 } };
    const auto seed = getRandomSeed();

    for (const auto& c : cases)
    {
        const auto what = "W " + std::to_string (c.windowLength) + ", hop " + std::to_string (c.hop);
        FFTProcessor processor;
        ASSERT_TRUE (configure (processor, c.windowLength, c.hop)) << what;

        constexpr auto numFrames = 6;
        // The extra half hop is too short for a seventh frame, so exactly six are expected. For W
        // 1023 with hop 256 that is 1664 samples, and frame 5 ends at 1536.
        const auto samples = makeNoise (numFrames * c.hop + c.hop / 2, seed);
        // Blocks of 300 keep push boundaries off the hop boundaries.
        pushInBlocks (processor, samples, 300);
        ASSERT_TRUE (waitForFramesMade (processor, numFrames)) << what;

        const auto frames = popAllFrames (processor);
        ASSERT_EQ (frames.size(), static_cast<size_t> (numFrames)) << what;

        // Matches the pad-0 rows of the size check, since the reference is padded to this size.
        const auto fftSize = juce::nextPowerOfTwo (c.windowLength);

        for (int j = 0; j < numFrames; ++j)
        {
            // For W 1023 with hop 256, frame 0 starts at 256 - 1023 = -767, the newest 1023
            // samples ending at 256. For W 255 with hop 768, frame 2 covers 1536..1790, and the
            // other 513 samples of that hop go unanalysed.
            const auto start = c.hop < c.windowLength ? static_cast<long> (j + 1) * c.hop - c.windowLength
                                                      : static_cast<long> (j) * c.hop;
            expectMatchesReference (frames[static_cast<size_t> (j)],
                                    slice (samples, start, c.windowLength),
                                    fftSize,
                                    what + ", frame " + std::to_string (j));
        }
    }
}

// Single-sided scaling with the normalised window: an amplitude-A component centred on a bin
// reads A · W / N there (W / N = 2047 / 2048), the Nyquist bin included.
TEST (FFTProcessor, TonesReadTheirAmplitudeOnTheirBin)
{
    constexpr auto sampleRate = 48000.0;
    constexpr auto windowLength = 2047;
    constexpr auto fftSize = 2048;
    // 2047 / 2048, the scale a full-amplitude component reads on its bin.
    constexpr auto gain = static_cast<double> (windowLength) / fftSize;

    struct Case
    {
        const char* name;
        std::function<float (int)> signal;
        float floorDb;
        int bin;
        double expected;
        bool silentEverywhere = false;
    };

    // Bin 43 of 2048 is exactly periodic in the window. DC 0.5 reads 0.5 · gain on bin 0, and ±1
    // alternation lands on bin 1024. Amplitude 0.25 reads about 0.2498, near -12 dB, so a -6 dB
    // floor zeroes it, while amplitude 1 reads near 0 dB and stays.
    const Case cases[] = {
        { "sine on bin 43", [] (int i) { return static_cast<float> (std::sin (2.0 * pi * 43.0 * i / fftSize)); }, -140.0f, 43, gain },
        { "DC 0.5", [] (int) { return 0.5f; }, -140.0f, 0, 0.5 * gain },
        { "Nyquist", [] (int i) { return i % 2 == 0 ? 1.0f : -1.0f; }, -140.0f, fftSize / 2, gain },
        { "sine below the floor", [] (int i) { return static_cast<float> (0.25 * std::sin (2.0 * pi * 43.0 * i / fftSize)); }, -6.0f, 43, 0.0 },
        { "sine above the floor", [] (int i) { return static_cast<float> (std::sin (2.0 * pi * 43.0 * i / fftSize)); }, -6.0f, 43, gain },
        { "silence", [] (int) { return 0.0f; }, -140.0f, 43, 0.0, true },
    };

    for (const auto& c : cases)
    {
        FFTProcessor processor;
        processor.setSampleRate (sampleRate);
        processor.setFloorDb (c.floorDb);
        // A hop of 4096 with 4096 samples pushed makes exactly one frame, and since hop >= W that
        // frame covers the first 2047 samples.
        ASSERT_TRUE (configure (processor, windowLength, 4096)) << c.name;

        std::vector<float> samples (4096);

        for (int i = 0; i < 4096; ++i)
            samples[static_cast<size_t> (i)] = c.signal (i);

        pushInBlocks (processor, samples);
        ASSERT_TRUE (waitForFramesMade (processor, 1)) << c.name;

        SpectralFrame frame;
        ASSERT_TRUE (processor.popFrame (frame)) << c.name;
        ASSERT_EQ (frame.size(), static_cast<size_t> (fftSize / 2 + 1)) << c.name;
        EXPECT_NEAR (static_cast<double> (frame[static_cast<size_t> (c.bin)].magnitude), c.expected, 1.0e-4) << c.name;

        // Silence must give exact zeros in every bin, not just small values.
        if (c.silentEverywhere)
        {
            for (const auto& bin : frame)
                EXPECT_EQ (bin.magnitude, 0.0f) << c.name;
        }
    }
}

TEST (FFTProcessor, EnhancedReassignsASineToItsFrequency)
{
    constexpr auto sampleRate = 48000.0;
    constexpr auto frequency = 1000.0;

    for (const auto windowLength : { 1023, 2047, 8191 })
    {
        FFTProcessor processor;
        processor.setSampleRate (sampleRate);
        processor.enhanced = true;
        ASSERT_TRUE (configure (processor, windowLength, 8192));

        pushInBlocks (processor, makeSine (8192, frequency, sampleRate));
        ASSERT_TRUE (waitForFramesMade (processor, 1));

        SpectralFrame frame;
        ASSERT_TRUE (processor.popFrame (frame));

        // Ask the processor for the size instead of assuming it. For W 1023 it is 1024, so a bin
        // is 46.875 Hz and the centre lies at 21.33, which checks bins 20..22.
        const auto fftSize = processor.getFftSize();
        const auto binHz = sampleRate / fftSize;
        const auto centre = frequency / binHz;
        auto numChecked = 0;

        // Every bin of the main lobe points at the sine; the lobe of the normalised Hann window
        // spans two bins on either side.
        for (int k = static_cast<int> (std::ceil (centre - 1.5)); k <= static_cast<int> (std::floor (centre + 1.5)); ++k)
        {
            const auto& bin = frame[static_cast<size_t> (k)];
            // An ASSERT ends the whole test, so offsets are compared only on bins with real
            // energy.
            ASSERT_GT (bin.magnitude, 0.01f) << "W " << windowLength << ", bin " << k;
            EXPECT_NEAR (k * binHz + static_cast<double> (bin.freqOffsetHz), frequency, 0.1) << "W " << windowLength << ", bin " << k;
            ++numChecked;
        }

        // Guards against an empty loop range passing without any comparison.
        EXPECT_GE (numChecked, 3);
    }
}

TEST (FFTProcessor, EnhancedReassignsAnImpulseToItsTime)
{
    constexpr auto windowLength = 255;

    for (const auto position : { 10, 127, 200, 250 })
    {
        FFTProcessor processor;
        processor.enhanced = true;
        ASSERT_TRUE (configure (processor, windowLength, 256));

        std::vector<float> samples (256, 0.0f);
        samples[static_cast<size_t> (position)] = 1.0f;
        pushInBlocks (processor, samples);
        ASSERT_TRUE (waitForFramesMade (processor, 1));

        SpectralFrame frame;
        ASSERT_TRUE (processor.popFrame (frame));

        // The offset is measured from the window centre 255 / 2 = 127, so an impulse at 10 gives
        // -117 and one at 250 gives 123.
        const auto expectedOffset = static_cast<float> (position - windowLength / 2);
        auto numReassigned = 0;

        for (size_t k = 0; k < frame.size(); ++k)
        {
            if (frame[k].magnitude < FFTProcessor::reassignmentMagnitudeThreshold)
                continue;

            EXPECT_NEAR (frame[k].timeOffsetSamples, expectedOffset, 1.0e-3f) << "impulse at " << position << ", bin " << k;
            ++numReassigned;
        }

        // Every bin must pass the threshold and carry the offset, since a lone impulse spreads
        // across all bins.
        EXPECT_EQ (numReassigned, static_cast<int> (frame.size())) << "impulse at " << position;
    }
}

TEST (FFTProcessor, ClassicFramesCarryNoOffsets)
{
    FFTProcessor processor;
    processor.enhanced = true;
    ASSERT_TRUE (configure (processor, 255, 256));
    pushInBlocks (processor, makeNoise (256, 7));
    ASSERT_TRUE (waitForFramesMade (processor, 1));

    // The next frame reuses a slot that held Enhanced offsets before.
    processor.enhanced = false;
    pushInBlocks (processor, makeNoise (256 * FFTProcessor::frameFifoSize, 8));
    ASSERT_TRUE (waitForFramesMade (processor, FFTProcessor::frameFifoSize + 1));

    // Any nonzero offset in any popped frame means a value survived from the Enhanced frame.
    for (const auto& frame : popAllFrames (processor))
        for (const auto& bin : frame)
            ASSERT_TRUE (bin.timeOffsetSamples == 0.0f && bin.freqOffsetHz == 0.0f);
}

// The same samples analysed with the floor off and on (hops of a whole window make each frame
// depend on its own hop alone): with the floor, a bin keeps its magnitude exactly when it lies
// above the floor, and its offsets exactly when it also reaches the reassignment threshold.
TEST (FFTProcessor, FloorAndThresholdSelectWholeBins)
{
    const auto seed = getRandomSeed();

    for (const auto enhanced : { false, true })
    {
        for (const auto windowLength : { 255, 1023 })
        {
            const auto what = std::string (enhanced ? "Enhanced" : "Classic") + ", W " + std::to_string (windowLength);
            FFTProcessor processor;
            processor.enhanced = enhanced;
            // A hop of W + 1 exceeds W, so each frame covers the first W samples of its own hop
            // with no overlap.
            ASSERT_TRUE (configure (processor, windowLength, windowLength + 1)) << what;

            // Quiet noise with a few loud hops: bins on both sides of a -60 dB floor and of the
            // threshold.
            auto samples = makeNoise (8 * (windowLength + 1), seed);

            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] *= (i / static_cast<size_t> (windowLength + 1)) % 3 == 0 ? 0.5f : 2.0e-5f;

            // Notes the frames made so far and waits for eight more. Each call pushes exactly
            // eight hops, so the second pass lines up hop for hop with the first on the same
            // processor.
            const auto analyse = [&] (float floorDb)
            {
                processor.setFloorDb (floorDb);
                const auto made = processor.getNumFramesMade();
                pushInBlocks (processor, samples, 4096);
                EXPECT_TRUE (waitForFramesMade (processor, made + 8)) << what;
                return popAllFrames (processor);
            };

            const auto unfloored = analyse (FFTProcessor::floorOffDb);
            const auto floored = analyse (-60.0f);
            // -60 dB gives a linear floor of 0.001, as the decibel check confirms.
            const auto floor = processor.getFloorLinear();
            ASSERT_EQ (unfloored.size(), floored.size()) << what;

            for (size_t j = 0; j < floored.size(); ++j)
            {
                for (size_t k = 0; k < floored[j].size(); ++k)
                {
                    const auto& free = unfloored[j][k];
                    const auto& bin = floored[j][k];
                    // Strictly greater: a magnitude exactly at the floor is zeroed.
                    const auto kept = free.magnitude > floor;
                    const auto reassigned = enhanced && kept && free.magnitude >= FFTProcessor::reassignmentMagnitudeThreshold;
                    const auto where = what + ", frame " + std::to_string (j) + ", bin " + std::to_string (k);

                    ASSERT_EQ (bin.magnitude, kept ? free.magnitude : 0.0f) << where;
                    ASSERT_EQ (bin.timeOffsetSamples, reassigned ? free.timeOffsetSamples : 0.0f) << where;
                    ASSERT_EQ (bin.freqOffsetHz, reassigned ? free.freqOffsetHz : 0.0f) << where;

                    // Without a floor, offsets are already zero for Classic frames and for
                    // sub-threshold bins, so a zero in the floored frame is not mere coincidence.
                    if (! enhanced || free.magnitude < FFTProcessor::reassignmentMagnitudeThreshold)
                    {
                        ASSERT_TRUE (free.timeOffsetSamples == 0.0f && free.freqOffsetHz == 0.0f) << where;
                    }
                }
            }
        }
    }
}

TEST (FFTProcessor, FullFrameFifoKeepsTheNewest49Frames)
{
    constexpr auto windowLength = 255;
    constexpr auto hop = 256;
    constexpr auto numFrames = 60;
    constexpr auto fftSize = 256;

    FFTProcessor processor;
    ASSERT_TRUE (configure (processor, windowLength, hop));

    // Frame j is a constant level (j + 1) / 100: its DC bin reads that level times W / N.
    std::vector<float> samples;

    // Frame j holds the constant level (j + 1) / 100 over its whole hop.
    for (int j = 0; j < numFrames; ++j)
        samples.insert (samples.end(), hop, static_cast<float> (j + 1) / 100.0f);

    // One block holding all 15360 samples arrives at once, so the frame FIFO overflows.
    pushInBlocks (processor, samples, static_cast<int> (samples.size()));
    ASSERT_TRUE (waitForFramesMade (processor, numFrames));

    const auto frames = popAllFrames (processor);
    ASSERT_EQ (frames.size(), 49u);

    for (size_t i = 0; i < frames.size(); ++i)
    {
        // Of 60 frames, the newest 49 are kept, so popped frame i is frame 11 + i. Frame 0
        // therefore reads 0.12 · 255 / 256 ≈ 0.1195.
        const auto level = static_cast<double> (numFrames - 49 + static_cast<int> (i) + 1) / 100.0;
        EXPECT_NEAR (static_cast<double> (frames[i][0].magnitude), level * windowLength / fftSize, 1.0e-5) << "frame " << i;
    }
}

TEST (FFTProcessor, StoppingNeverWaitsForAFrameTheImageThreadHolds)
{
    constexpr auto hop = 256;

    FFTProcessor processor;
    ASSERT_TRUE (configure (processor, 255, hop));
    pushInBlocks (processor, makeNoise (hop, 11));
    ASSERT_TRUE (waitForFramesMade (processor, 1));

    // The image thread stalls inside its read of frame 0 while "ana" comes round to that frame's
    // slot again, 50 frames on, and is asked to exit there.
    auto stopped = false;

    // visitFrame holds the oldest frame while the lambda runs, and its result must be true. An
    // ASSERT inside the lambda returns only from the lambda.
    ASSERT_TRUE (processor.visitFrame ([&] (const SpectralFrame&)
    {
        pushInBlocks (processor, makeNoise (hop * FFTProcessor::frameFifoSize * 2, 12));
        ASSERT_TRUE (waitForFramesMade (processor, FFTProcessor::frameFifoSize));
        // The count stops at frameFifoSize: the thread does not finish a frame into the slot still
        // being read.
        EXPECT_EQ (processor.getNumFramesMade(), static_cast<std::uint64_t> (FFTProcessor::frameFifoSize));

        // stopThread would kill a thread that does not end in time; waiting without it lets a
        // failing run end cleanly once the read returns.
        processor.signalThreadShouldExit();
        stopped = processor.waitForThreadToExit (5000);
    }));

    // The thread, blocked at the held slot, must still see the exit request and end within 5 s.
    EXPECT_TRUE (stopped);
}

TEST (FFTProcessor, FullSampleFifoKeepsTheNewestSamples)
{
    constexpr auto windowLength = 255;
    constexpr auto blockSize = 1000;
    constexpr auto numBlocks = 200;

    FFTProcessor processor;
    // Hop 0 consumes nothing, so every push only fills the sample FIFO.
    ASSERT_TRUE (configure (processor, windowLength, 0));

    const auto seed = getRandomSeed();
    const auto samples = makeNoise (blockSize * numBlocks, seed);
    pushInBlocks (processor, samples, blockSize);

    // Each push that finds fewer than a block free drops a whole block: from the 164th block on
    // the FIFO holds the newest 163 blocks.
    ASSERT_EQ (processor.getNumSamplesReady(), 163 * blockSize);

    // The empty push lets the thread pick up the new hop and analyse what is buffered.
    processor.setHop (4096);
    processor.pushSamples (nullptr, 0);
    ASSERT_TRUE (waitForFramesMade (processor, 2));

    SpectralFrame frame;
    ASSERT_TRUE (processor.popFrame (frame));
    // Block 200 - 163 = 37 is the oldest kept, so the first frame starts at sample 37000 and uses
    // the 256-point FFT of W 255.
    expectMatchesReference (frame, slice (samples, (numBlocks - 163) * blockSize, windowLength), 256, "oldest kept samples");
    ASSERT_TRUE (processor.popFrame (frame));
    expectMatchesReference (frame, slice (samples, (numBlocks - 163) * blockSize + 4096, windowLength), 256, "next hop");
}

TEST (FFTProcessor, NothingIsPoppedAfterAFlush)
{
    FFTProcessor processor;
    ASSERT_TRUE (configure (processor, 255, 256));

    pushInBlocks (processor, makeNoise (256 * 10, 3));
    ASSERT_TRUE (waitForFramesMade (processor, 10));

    // Half a hop still waits in the sample FIFO as well.
    pushInBlocks (processor, makeNoise (128, 4));
    // Clears both the made frames and the 128 pending samples.
    processor.flushFifos();

    SpectralFrame frame;
    EXPECT_FALSE (processor.popFrame (frame));
    EXPECT_EQ (processor.getNumSamplesReady(), 0);

    // The flushed half hop does not complete a frame with the next samples.
    pushInBlocks (processor, makeNoise (128, 5));
    // 128 samples are half a hop, and the sleep gives the thread time to show that no frame
    // appears.
    juce::Thread::sleep (20);
    EXPECT_FALSE (processor.popFrame (frame));

    // Completes the hop, so exactly one more frame, the eleventh, is made.
    pushInBlocks (processor, makeNoise (128, 6));
    ASSERT_TRUE (waitForFramesMade (processor, 11));
    EXPECT_TRUE (processor.popFrame (frame));
    EXPECT_FALSE (processor.popFrame (frame));
}

TEST (FFTProcessor, WindowLengthChangesReachTheFrames)
{
    FFTProcessor processor;
    ASSERT_TRUE (configure (processor, 255, 256));
    pushInBlocks (processor, makeNoise (256, 9));
    ASSERT_TRUE (waitForFramesMade (processor, 1));

    processor.setWindowLength (8191);
    processor.setHop (8192);
    pushInBlocks (processor, makeNoise (8192, 10));
    ASSERT_TRUE (waitForFramesMade (processor, 2));

    const auto frames = popAllFrames (processor);
    ASSERT_EQ (frames.size(), 2u);
    // The frame made before the change keeps its 129 bins (FFT 256), and the new one has 4097 (FFT
    // 8192).
    EXPECT_EQ (frames[0].size(), 129u);
    EXPECT_EQ (frames[1].size(), 4097u);
    EXPECT_EQ (processor.getFftSize(), 8192);
    EXPECT_EQ (processor.getNumBins(), 4097);

    // Out-of-range lengths are kept to what the frame slots hold.
    processor.setHop (0);
    processor.setWindowLength (100000);
    // 100000 is held to 8192, not 8191.
    EXPECT_TRUE (waitUntil ([&] { processor.pushSamples (nullptr, 0); return processor.getWindowLength() == 8192; }));
    processor.setWindowLength (0);
    EXPECT_TRUE (waitUntil ([&] { processor.pushSamples (nullptr, 0); return processor.getWindowLength() == FFTProcessor::minimumWindowLength; }));

    processor.resetSettings();
    // Back to the default window length of 1023.
    EXPECT_TRUE (waitUntil ([&] { processor.pushSamples (nullptr, 0); return processor.getWindowLength() == 1023; }));
}

TEST (FFTProcessor, FloorFollowsDecibels)
{
    FFTProcessor processor;

    processor.setFloorDb (-60.0f);
    // -60 dB is 10^(-60 / 20) = 0.001.
    EXPECT_NEAR (processor.getFloorLinear(), 0.001f, 1.0e-7f);
    processor.setFloorDb (-139.9f);
    EXPECT_GT (processor.getFloorLinear(), 0.0f);
    processor.setFloorDb (-140.0f);
    // -140 dB turns the linear floor to exactly 0, while -139.9 dB still gives a positive value.
    EXPECT_EQ (processor.getFloorLinear(), 0.0f);
}

TEST (FFTProcessor, SampleRateChangeIsPostedOnce)
{
    FFTProcessor processor;
    std::vector<double> calls;
    processor.onSampleRateChanged = [&] (double rate) { calls.push_back (rate); };

    // 44100 is already the rate, so nothing is posted.
    processor.setSampleRate (44100.0);
    pumpMessages (20);
    EXPECT_TRUE (calls.empty());

    // The second, identical 48000 call must not post again; the callback arrives only once
    // messages are pumped.
    processor.setSampleRate (48000.0);
    processor.setSampleRate (48000.0);
    pumpMessages (20);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_DOUBLE_EQ (calls[0], 48000.0);
}

TEST (FFTProcessor, PostedSampleRateNeverReachesADestroyedProcessor)
{
    auto calls = 0;

    {
        FFTProcessor processor;
        processor.onSampleRateChanged = [&] (double) { ++calls; };
        // The processor is gone before any message runs, so the posted callback must not fire.
        processor.setSampleRate (96000.0);
    }

    pumpMessages (50);
    EXPECT_EQ (calls, 0);
}

} // namespace mk::test
