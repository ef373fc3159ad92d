// The image builder's columns against a renderer written straight from the formulas of the
// frequency mapping, the level normalisation and the colouring: every pixel must be the same.
#include "AnalysisTestHelpers.h"
#include "../support/TestEnvironment.h"

#include <pavo/analysis/SpectrogramImageBuilder.h>

#include <gtest/gtest.h>

#include <cmath>

namespace mk::test
{

using pavo::ColourMap;
using pavo::FFTProcessor;
using pavo::FrequencyScale;
using pavo::SpectralFrame;
using pavo::SpectrogramImageBuilder;

namespace
{
constexpr double sampleRate = 48000.0;

struct Settings
{
    bool enhanced;
    int windowLength, hop, rows, scaleType, mapIndex, framesPerColumn, numColumns;
    float minFraction, maxFraction, floorDb, ceilingDb, gainDb;
};

/** Frames to columns by the formulas, one level per row, with the Enhanced slots. */
class ReferenceRenderer
{
public:
    explicit ReferenceRenderer (const Settings& s)
        : settings (s),
          fftSize (juce::nextPowerOfTwo (s.windowLength)),
          numSlots (static_cast<int> (std::ceil (static_cast<double> (s.windowLength) / s.hop)) + 1),
          slots (static_cast<size_t> (numSlots), std::vector<float> (static_cast<size_t> (s.rows), 0.0f))
    {
        const auto nyquist = static_cast<float> (sampleRate / 2.0);
        minHz = std::clamp (s.minFraction * nyquist, 0.0f, nyquist);
        maxHz = std::min (std::max (s.maxFraction * nyquist, minHz), nyquist);
        scale.setRange (minHz, maxHz);
        scale.setScaleType (s.scaleType);
    }

    std::vector<float> processFrame (const SpectralFrame& frame)
    {
        std::rotate (slots.begin(), slots.begin() + 1, slots.end());
        std::fill (slots.back().begin(), slots.back().end(), 0.0f);

        const auto binHz = static_cast<float> (sampleRate / fftSize);
        const auto ringRowsBelowTop = static_cast<float> (settings.rows - 1);

        if (settings.enhanced)
        {
            const auto halfW = settings.windowLength / 2;

            for (size_t k = 1; k < frame.size(); ++k)
            {
                const auto& bin = frame[k];

                if (! (bin.magnitude > 1.0e-7f))
                    continue;

                const auto t = bin.timeOffsetSamples;

                if (! (-static_cast<float> (halfW) <= t && t <= static_cast<float> (halfW)))
                    continue;

                const auto s = juce::roundToInt ((static_cast<float> (halfW) + t) / static_cast<float> (settings.hop));

                if (s < 0 || s >= numSlots)
                    continue;

                const auto df = bin.freqOffsetHz;

                if (! (-binHz < df && df < binHz))
                    continue;

                const auto f = static_cast<float> (static_cast<double> (k) * sampleRate / fftSize) + df;

                if (! (minHz < f && f < maxHz))
                    continue;

                const auto value = level (bin.magnitude);

                if (! (value > 0.0f))
                    continue;

                const auto p = scale.getPositionForFrequency (f);
                const auto row = std::clamp (juce::roundToInt (ringRowsBelowTop * (1.0f - p)), 0, settings.rows - 1);
                auto& slotLevel = slots[static_cast<size_t> (s)][static_cast<size_t> (row)];
                slotLevel = std::max (slotLevel, value);
            }
        }
        else
        {
            for (int r = 0; r < settings.rows; ++r)
            {
                const auto f = scale.getFrequencyForPosition (1.0f - static_cast<float> (r) / ringRowsBelowTop);
                const auto x = f * (1.0f / binHz);
                const auto b = static_cast<int> (std::floor (x));
                const auto b1 = std::min (b + 1, fftSize / 2);
                const auto magnitudeOf = [&] (int bin) { return bin < static_cast<int> (frame.size()) ? frame[static_cast<size_t> (bin)].magnitude : 0.0f; };
                const auto w = (1.0f - std::cos (3.1415927f * (x - static_cast<float> (b)))) / 2.0f;
                auto m = w * magnitudeOf (b1);

                if (b != 0)
                    m += (1.0f - w) * magnitudeOf (b);

                slots[0][static_cast<size_t> (r)] = level (m);
            }
        }

        return slots[0];
    }

    juce::uint32 colourOf (float value, const juce::Array<juce::uint32>& table) const
    {
        if (value > 0.0f)
            return table[juce::roundToInt (255.0f * std::min (value, 1.0f))];

        return settings.floorDb > settings.ceilingDb ? table.getLast() : 0xff000000;
    }

private:
    float level (float m) const
    {
        const auto db = m > 0.0f ? std::max (20.0f * std::log10 (m), -140.0f) : -140.0f;
        const auto value = (db - settings.floorDb) / (settings.ceilingDb - settings.floorDb);
        return std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, 1.0f);
    }

    Settings settings;
    int fftSize, numSlots;
    float minHz = 0.0f, maxHz = 0.0f;
    FrequencyScale scale;
    std::vector<std::vector<float>> slots;
};

Settings randomSettings (juce::Random& random)
{
    constexpr int windowLengths[] = { 255, 1023, 2047 };
    constexpr float specialLevels[][2] = { { -120.0f, 0.0f }, { -60.0f, -120.0f }, { -80.0f, -80.0f }, { -100.0f, -99.5f } };

    Settings s {};
    s.enhanced = random.nextBool();
    s.windowLength = windowLengths[random.nextInt (3)];
    // Hops of at least a window make every frame depend on its own hop alone, so that the same
    // samples pushed twice make the same frames.
    s.hop = s.windowLength + 1 + random.nextInt (s.windowLength);
    s.rows = 2 + random.nextInt (400);
    s.scaleType = random.nextInt (5); // Linear, Log, Mel, Bark, ERB
    s.mapIndex = random.nextInt (46);
    s.framesPerColumn = 1 + random.nextInt (3);
    s.numColumns = 1 + random.nextInt (12);
    s.minFraction = random.nextBool() ? 0.0f : random.nextFloat() * 0.3f;
    s.maxFraction = s.minFraction + random.nextFloat() * (1.2f - s.minFraction);

    if (random.nextInt (3) == 0)
    {
        const auto& pair = specialLevels[random.nextInt (4)];
        s.floorDb = pair[0];
        s.ceilingDb = pair[1];
    }
    else
    {
        s.floorDb = random.nextFloat() * 150.0f - 150.0f;
        s.ceilingDb = random.nextFloat() * 150.0f - 150.0f;
    }

    s.gainDb = random.nextFloat() * 160.0f - 150.0f;
    return s;
}

std::vector<float> randomSignal (juce::Random& random, int numSamples, float gainDb)
{
    auto samples = makeNoise (numSamples, random.nextInt64());
    const auto noiseGain = random.nextFloat() * 0.2f;

    for (auto& sample : samples)
        sample *= noiseGain;

    for (int tone = 0; tone < 3; ++tone)
    {
        const auto sine = makeSine (numSamples, 20.0 + random.nextDouble() * 23000.0, sampleRate, random.nextFloat());

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += sine[i];
    }

    const auto gain = std::pow (10.0f, gainDb / 20.0f);

    for (auto& sample : samples)
        sample *= gain;

    return samples;
}
std::string describe (const Settings& s)
{
    return std::string (s.enhanced ? "Enhanced" : "Classic") + ", W " + std::to_string (s.windowLength) + ", hop " + std::to_string (s.hop) + ", "
         + std::to_string (s.rows) + " rows, scale " + std::to_string (s.scaleType) + ", range " + std::to_string (s.minFraction) + " .. "
         + std::to_string (s.maxFraction) + ", levels " + std::to_string (s.floorDb) + " / " + std::to_string (s.ceilingDb) + ", "
         + std::to_string (s.framesPerColumn) + " frames per column";
}

/** An analysis thread and an image builder set up as the settings say; the image thread is not
    started, so that the tests drive it tick by tick.
*/
struct Pipeline
{
    explicit Pipeline (const Settings& s)
    {
        analysis.setSampleRate (sampleRate);
        analysis.enhanced = s.enhanced;
        EXPECT_TRUE (configure (analysis, s.windowLength, s.hop));

        builder.setScrollMode (true);
        builder.setFrequencyScaleType (s.scaleType);
        builder.setMinFreqFraction (s.minFraction);
        builder.setMaxFreqFraction (s.maxFraction);
        builder.setFloorDb (s.floorDb);
        builder.setCeilingDb (s.ceilingDb);
        builder.setFramesPerColumn (s.framesPerColumn);
        builder.setColourMap (std::make_unique<ColourMap> (s.mapIndex));
    }

    FFTProcessor analysis;
    pavo::DisplayTick tick;
    SpectrogramImageBuilder builder { analysis, &tick };
};

/** Compares the ring's first columns, pixel by pixel, with the formulas' colours for the frames
    (framesPerColumn of them merged into each column); reports the first few differences.
*/
void expectFormulasColours (const juce::Image& ring, const std::vector<SpectralFrame>& frames, const Settings& s, const std::string& what)
{
    ReferenceRenderer reference (s);
    const auto table = ColourMap (s.mapIndex).getLookupTable();
    auto mismatches = 0;

    for (int column = 0; column < s.numColumns; ++column)
    {
        std::vector<float> merged (static_cast<size_t> (s.rows), 0.0f);

        for (int f = 0; f < s.framesPerColumn; ++f)
        {
            const auto levels = reference.processFrame (frames[static_cast<size_t> (column * s.framesPerColumn + f)]);
            std::transform (merged.begin(), merged.end(), levels.begin(), merged.begin(), [] (float a, float b) { return std::max (a, b); });
        }

        for (int y = 0; y < s.rows; ++y)
        {
            const auto expected = reference.colourOf (merged[static_cast<size_t> (y)], table);
            const auto actual = ring.getPixelAt (column, y).getARGB();

            if (actual != expected && ++mismatches <= 3)
                ADD_FAILURE() << what << ": column " << column << ", row " << y << " is " << juce::String::toHexString ((int) actual)
                              << ", the formulas give " << juce::String::toHexString ((int) expected) << " (level " << merged[static_cast<size_t> (y)] << ")";
        }
    }

    EXPECT_EQ (mismatches, 0) << what;
}
} // namespace

TEST (SpectrogramReference, DrawnPixelsAreTheFormulasColours)
{
    const auto seed = getRandomSeed();
    juce::Random random (seed);

    for (int i = 0; i < 24; ++i)
    {
        const auto s = randomSettings (random);
        const auto what = "case " + std::to_string (i) + ", " + describe (s);
        Pipeline pipeline (s);
        auto& analysis = pipeline.analysis;
        auto& builder = pipeline.builder;
        builder.setSize (16, s.rows);

        // The same samples twice: once for the reference's copy of the frames, once for the
        // builder.
        const auto numFrames = s.framesPerColumn * s.numColumns;
        const auto signal = randomSignal (random, numFrames * s.hop, s.gainDb);
        const auto made = analysis.getNumFramesMade();
        pushInBlocks (analysis, signal, 4096);
        ASSERT_TRUE (waitForFramesMade (analysis, made + static_cast<std::uint64_t> (numFrames))) << what;
        const auto frames = popAllFrames (analysis);
        ASSERT_EQ (static_cast<int> (frames.size()), numFrames) << what;

        pushInBlocks (analysis, signal, 4096);
        ASSERT_TRUE (waitForFramesMade (analysis, made + 2 * static_cast<std::uint64_t> (numFrames))) << what;
        builder.processTick (static_cast<float> (s.numColumns));
        ASSERT_EQ (builder.getWriteColumn(), s.numColumns) << what;

        expectFormulasColours (builder.getRingImage(), frames, s, what);
    }
}

// Enhanced mode as the view sets it up: hops shorter than the window, so that a bin's energy
// waits in one of several time slots, and several frames to a column. The audio arrives in 10 ms
// blocks and each block is followed by a display tick at the rate the view gives it.
TEST (SpectrogramReference, EnhancedTicksAsTheViewPacesThemDrawTheFormulasColours)
{
    const auto seed = getRandomSeed();
    juce::Random random (seed);

    struct Case
    {
        int windowLength, hop, framesPerColumn;
    };

    // What the view's timing gives at 48 kHz: "speed" 0 with FFT sizes 256, 2048 and 8192,
    // "speed" 50 with 2048, and "speed" 0 with 2048 in 2x rendering.
    const Case cases[] = { { 255, 96, 8 }, { 2047, 192, 4 }, { 8191, 768, 1 }, { 2047, 144, 1 }, { 2047, 96, 4 } };
    constexpr auto blockSize = 480;

    for (const auto& c : cases)
    {
        auto s = randomSettings (random);
        s.enhanced = true;
        s.windowLength = c.windowLength;
        s.hop = c.hop;
        s.framesPerColumn = c.framesPerColumn;
        s.numColumns = 24;

        // Levels and a range that leave most of the picture lit.
        s.minFraction = 0.0f;
        s.maxFraction = 1.0f;
        s.floorDb = -120.0f;
        s.ceilingDb = 0.0f;
        s.gainDb = -20.0f * random.nextFloat();
        const auto what = describe (s);

        Pipeline pipeline (s);
        auto& builder = pipeline.builder;
        builder.setSize (s.numColumns, s.rows);

        const auto numFrames = s.framesPerColumn * s.numColumns;
        const auto signal = randomSignal (random, numFrames * s.hop, s.gainDb);
        const auto columnsPerTick = static_cast<float> (blockSize) / static_cast<float> (s.framesPerColumn * s.hop);

        // The reference's copy of the frames comes from a second analysis thread fed the same
        // samples, a frame FIFO's worth at a time.
        Pipeline referencePipeline (s);
        auto& referenceAnalysis = referencePipeline.analysis;
        std::vector<SpectralFrame> frames;
        const auto batch = (FFTProcessor::frameFifoSize - 1) * s.hop;

        for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (batch))
        {
            const std::vector<float> part (signal.begin() + static_cast<std::ptrdiff_t> (start),
                                           signal.begin() + static_cast<std::ptrdiff_t> (std::min (signal.size(), start + static_cast<size_t> (batch))));
            const auto made = referenceAnalysis.getNumFramesMade() + part.size() / static_cast<size_t> (s.hop);
            pushInBlocks (referenceAnalysis, part, blockSize);
            ASSERT_TRUE (waitForFramesMade (referenceAnalysis, made)) << what;

            for (auto& frame : popAllFrames (referenceAnalysis))
                frames.push_back (std::move (frame));
        }

        ASSERT_EQ (static_cast<int> (frames.size()), numFrames) << what;

        auto& analysis = pipeline.analysis;
        auto pushed = 0;

        for (auto ticks = 0; builder.getWriteColumn() < s.numColumns && ticks < 10000; ++ticks)
        {
            if (pushed < static_cast<int> (signal.size()))
            {
                const auto count = std::min (blockSize, static_cast<int> (signal.size()) - pushed);
                analysis.pushSamples (signal.data() + pushed, count);
                pushed += count;
                ASSERT_TRUE (waitForFramesMade (analysis, static_cast<std::uint64_t> (pushed / s.hop))) << what;
            }

            builder.processTick (columnsPerTick);
        }

        ASSERT_EQ (builder.getWriteColumn(), s.numColumns) << what;
        EXPECT_EQ (analysis.getNumFramesReady(), 0) << what;

        expectFormulasColours (builder.getRingImage(), frames, s, what);
    }
}

} // namespace mk::test
