#include "AnalysisTestHelpers.h"
#include "../support/TestEnvironment.h"

#include <pavo/analysis/SpectrogramImageBuilder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace mk::test
{

using pavo::ColourMap;
using pavo::DisplayTick;
using pavo::FFTProcessor;
using pavo::FrequencyScale;
using pavo::SpectralFrame;
using pavo::SpectrogramImageBuilder;

namespace
{
constexpr int grayMap = 0, viridisMap = 2, magmaMap = 5;

juce::uint32 topColourOf (int mapIndex)
{
    return ColourMap (mapIndex).getLookupTable().getLast();
}

juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** A colour at most a few percent darker than the other, as a pixel nearly covered by it over
    black comes out.
*/
bool isShadeOf (juce::uint32 colour, juce::uint32 of)
{
    const juce::Colour a (colour), b (of);
    const auto within = [] (juce::uint8 value, juce::uint8 full) { return value <= full && value + full / 32 + 1 >= full; };
    return a.getAlpha() == b.getAlpha() && within (a.getRed(), b.getRed()) && within (a.getGreen(), b.getGreen()) && within (a.getBlue(), b.getBlue());
}

void expectColumnsOfColour (const juce::Image& image, std::initializer_list<int> columns, juce::uint32 colour, int y = 0)
{
    for (const auto x : columns)
        EXPECT_EQ (pixel (image, x, y), colour) << "column " << x;
}

/** The analysis and image threads as the processor owns them; the image thread is not started,
    so the tests drive it tick by tick.
*/
struct ImagePipeline
{
    // Silent frames: W = 255, one frame per 256 samples.
    ImagePipeline (int windowLength = 255, int hop = 256)
    {
        EXPECT_TRUE (configure (analysis, windowLength, hop));
    }

    void makeFrames (const std::vector<float>& samples)
    {
        const auto target = analysis.getNumFramesMade() + samples.size() / static_cast<size_t> (analysis.getHop());
        pushInBlocks (analysis, samples, 4096);
        ASSERT_TRUE (waitForFramesMade (analysis, target));
    }

    void setModeAndSize (bool scroll, int width, int height)
    {
        builder.setScrollMode (scroll);
        builder.setSize (width, height);
    }

    /** Sets the size and draws one silent column, which builds the ring at that size. */
    void buildRing (int width, int height)
    {
        builder.setSize (width, height);
        makeFrames (std::vector<float> (static_cast<size_t> (analysis.getHop()), 0.0f));
        builder.processTick (1.0f);
        ASSERT_EQ (builder.getHeight(), height);
    }

    /** Silence drawn with the floor above the ceiling: every pixel of these columns gets the
        top colour of the current map, which tells them from untouched (black) ones.
    */
    void drawMarkedColumns (int numColumns, int mapIndex)
    {
        builder.setColourMap (std::make_unique<ColourMap> (mapIndex));
        builder.setFloorDb (-60.0f);
        builder.setCeilingDb (-120.0f);
        builder.setFramesPerColumn (1);

        while (numColumns > 0)
        {
            const auto batch = std::min (numColumns, FFTProcessor::frameFifoSize - 1);
            makeFrames (std::vector<float> (static_cast<size_t> (batch * analysis.getHop()), 0.0f));
            builder.processTick (static_cast<float> (batch));
            numColumns -= batch;
        }
    }

    /** Columns of a colour each, one per tick: silence drawn with the floor 100 dB above the
        ceiling lies (floor + 140) / 100 up the range, which gives the column written at ring
        column x the map's entry x + 1 (up to 254 columns).
    */
    void drawNumberedColumns (int numColumns)
    {
        builder.setColourMap (std::make_unique<ColourMap> (magmaMap)); // 256 different colours
        builder.setFramesPerColumn (1);

        while (numColumns > 0)
        {
            const auto batch = std::min (numColumns, FFTProcessor::frameFifoSize - 1);
            makeFrames (std::vector<float> (static_cast<size_t> (batch * analysis.getHop()), 0.0f));

            for (int i = 0; i < batch; ++i)
            {
                const auto floorDb = SpectrogramImageBuilder::levelFloorDb + 100.0f * static_cast<float> (builder.getWriteColumn() + 1) / 255.0f;
                builder.setFloorDb (floorDb);
                builder.setCeilingDb (floorDb - 100.0f);
                builder.processTick (1.0f);
            }

            numColumns -= batch;
        }
    }

    FFTProcessor analysis;
    DisplayTick tick;
    SpectrogramImageBuilder builder { analysis, &tick };
};

/** A frame of numBins bins whose magnitudes are all the given level. */
SpectralFrame uniformFrame (int numBins, float db)
{
    return SpectralFrame (static_cast<size_t> (numBins), { std::pow (10.0f, db / 20.0f), 0.0f, 0.0f });
}
} // namespace

//==============================================================================
TEST (TripleBuffer, HandsTheNewestImageToTheReader)
{
    pavo::TripleBuffer buffer;
    EXPECT_FALSE (buffer.take().isValid());

    const auto makeImage = [] (int w) { return juce::Image (juce::Image::ARGB, w, 1, true, juce::SoftwareImageType()); };

    buffer.getBackImage() = makeImage (1);
    buffer.publish();
    EXPECT_EQ (buffer.take().getWidth(), 1);
    EXPECT_EQ (buffer.take().getWidth(), 1);

    // Two publishes before a take: the reader gets the second, and the writer never gets the
    // reader's image back to write into.
    buffer.getBackImage() = makeImage (2);
    buffer.publish();
    buffer.getBackImage() = makeImage (3);
    buffer.publish();
    const auto& front = buffer.take();
    EXPECT_EQ (front.getWidth(), 3);
    EXPECT_NE (&buffer.getBackImage(), &front);
}

//==============================================================================
// Each row: frames per column, frames waiting, the columns-per-tick of successive ticks, the
// columns each tick must draw and the frames left at the end.
TEST (SpectrogramImageBuilder, TicksDrawWhatTheCarryAndFramesPerColumnAllow)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        int framesPerColumn, framesWaiting;
        std::vector<float> rates;
        std::vector<int> columns;
        int framesLeft;
    };

    const Case cases[] = {
        { "half a column per tick", 1, 10, { 0.5f, 0.5f, 0.5f, 0.5f }, { 0, 1, 0, 1 }, 8 },
        { "a third per tick", 1, 10, { 0.34f, 0.34f, 0.34f, 0.34f }, { 0, 0, 1, 0 }, 9 },
        { "2.5 columns per tick truncate to 2", 1, 10, { 2.5f, 2.5f, 2.5f }, { 2, 2, 2 }, 4 },
        { "3 frames per column, 7 waiting", 3, 7, { 3.0f }, { 2 }, 1 },
        { "3 frames per column, 2 waiting", 3, 2, { 3.0f }, { 0 }, 2 },
        { "2 frames per column, one left over", 2, 3, { 1.0f, 1.0f }, { 1, 0 }, 1 },
        { "a very long first vertical blank", 1, 5, { 1.0e12f }, { 5 }, 0 },
        { "an infinite rate", 4, 9, { inf }, { 2 }, 1 },
        { "a rate that is not a number", 1, 5, { nan, 1.0f }, { 0, 1 }, 4 },
        { "a negative rate", 1, 5, { -3.0f, 1.0f }, { 0, 1 }, 4 },
        { "no frames per column", 0, 3, { 2.0f }, { 2 }, 1 },
    };

    for (const auto& c : cases)
    {
        ImagePipeline pipeline;
        auto& builder = pipeline.builder;
        builder.setScrollMode (true);
        builder.setSize (100, 8);
        builder.setFramesPerColumn (c.framesPerColumn);
        pipeline.makeFrames (std::vector<float> (static_cast<size_t> (c.framesWaiting * 256), 0.0f));

        for (size_t i = 0; i < c.rates.size(); ++i)
        {
            const auto before = builder.getWriteColumn();
            builder.processTick (c.rates[i]);
            EXPECT_EQ (builder.getWriteColumn() - before, c.columns[i]) << c.name << ", tick " << i;
        }

        EXPECT_EQ (pipeline.analysis.getNumFramesReady(), c.framesLeft) << c.name;
    }
}

TEST (SpectrogramImageBuilder, ScrollShowsTheNewestColumnsAtTheRight)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    pipeline.setModeAndSize (true, 200, 4);

    pipeline.drawMarkedColumns (100, grayMap);
    pipeline.drawMarkedColumns (100, viridisMap);
    pipeline.drawMarkedColumns (100, magmaMap);

    // 300 columns into a 400-column ring: the visible image is ring columns 100 … 299.
    EXPECT_EQ (builder.getWriteColumn(), 300);
    const auto image = builder.getTripleBuffer().take();
    ASSERT_EQ (image.getWidth(), 200);
    ASSERT_EQ (image.getHeight(), 4);

    expectColumnsOfColour (image, { 0, 99 }, topColourOf (viridisMap), 2);
    expectColumnsOfColour (image, { 100, 199 }, topColourOf (magmaMap), 2);

    EXPECT_EQ (pixel (builder.getRingImage(), 300, 0), SpectrogramImageBuilder::backgroundColour);
    EXPECT_EQ (pixel (builder.getRingImage(), 0, 0), topColourOf (grayMap));
}

TEST (SpectrogramImageBuilder, StaticSweepsWithinItsHalfOfTheRing)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    pipeline.setModeAndSize (false, 200, 4);

    pipeline.drawMarkedColumns (150, grayMap);
    ASSERT_EQ (builder.getWriteColumn(), 150);

    // 60 more: 150 … 199, then 0 … 9.
    pipeline.drawMarkedColumns (60, viridisMap);
    EXPECT_EQ (builder.getWriteColumn(), 10);

    const auto& ring = builder.getRingImage();

    expectColumnsOfColour (ring, { 150, 199, 0, 9 }, topColourOf (viridisMap), 1);
    expectColumnsOfColour (ring, { 10, 149 }, topColourOf (grayMap), 1);
    expectColumnsOfColour (ring, { 200, 399 }, SpectrogramImageBuilder::backgroundColour, 1);

    // The visible image is the first half of the ring as it stands.
    const auto image = builder.getTripleBuffer().take();
    EXPECT_EQ (pixel (image, 5, 0), topColourOf (viridisMap));
    EXPECT_EQ (pixel (image, 100, 0), topColourOf (grayMap));
    EXPECT_EQ (pixel (image, 175, 0), topColourOf (viridisMap));
}

TEST (SpectrogramImageBuilder, SwitchingToStaticRestartsTheHalfAndClearsTheRing)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    pipeline.setModeAndSize (true, 200, 4);
    pipeline.drawMarkedColumns (250, grayMap);
    ASSERT_EQ (builder.getWriteColumn(), 250);

    builder.setScrollMode (false);
    pipeline.drawMarkedColumns (1, viridisMap);

    EXPECT_EQ (builder.getWriteColumn(), 201);
    const auto& ring = builder.getRingImage();
    EXPECT_EQ (pixel (ring, 200, 0), topColourOf (viridisMap));

    expectColumnsOfColour (ring, { 0, 100, 199, 201, 249, 399 }, SpectrogramImageBuilder::backgroundColour, 0);
}

TEST (SpectrogramImageBuilder, LevelsMapBetweenFloorAndCeiling)
{
    struct Case
    {
        float floorDb, ceilingDb, levelDb, value;
    };

    // Floor above the ceiling inverts the scale; floor equal to the ceiling splits at it, and a
    // level exactly on both is nothing.
    const Case cases[] = {
        { -120.0f, 0.0f, -60.0f, 0.5f },
        { -120.0f, 0.0f, -130.0f, 0.0f },
        { -120.0f, 0.0f, 10.0f, 1.0f },
        { -60.0f, -120.0f, -90.0f, 0.5f },
        { -60.0f, -120.0f, -120.0f, 1.0f },
        { -60.0f, -120.0f, -200.0f, 1.0f },
        { -60.0f, -120.0f, -30.0f, 0.0f },
        { -60.0f, -60.0f, -50.0f, 1.0f },
        { -60.0f, -60.0f, -70.0f, 0.0f },
        { -60.0f, -60.0f, -60.0f, 0.0f },
    };

    ImagePipeline pipeline (1023, 1024);
    auto& builder = pipeline.builder;
    pipeline.buildRing (10, 101);

    for (const auto& c : cases)
    {
        builder.setFloorDb (c.floorDb);
        builder.setCeilingDb (c.ceilingDb);
        SpectrogramImageBuilder::Column column;
        builder.processFrame (uniformFrame (513, c.levelDb), column);

        // Every row between DC and Nyquist reads the uniform level.
        EXPECT_NEAR (column[50], c.value, 1.0e-5f) << c.floorDb << " / " << c.ceilingDb << " at " << c.levelDb;
    }

    // A level that is not a number is nothing.
    builder.setFloorDb (-120.0f);
    builder.setCeilingDb (0.0f);
    SpectralFrame frame (513, { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f });
    SpectrogramImageBuilder::Column column;
    builder.processFrame (frame, column);
    EXPECT_EQ (column[50], 0.0f);
}

TEST (SpectrogramImageBuilder, InvertedScaleDrawsSilenceInTheTopColour)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setSize (20, 16);
    builder.setScrollMode (true);
    builder.setColourMap (std::make_unique<ColourMap> (viridisMap));
    builder.setFloorDb (-60.0f);
    builder.setCeilingDb (-120.0f);
    pipeline.makeFrames (std::vector<float> (256 * 4, 0.0f));
    builder.processTick (4.0f);

    const auto image = builder.getTripleBuffer().take();

    for (int y = 0; y < 16; ++y)
        EXPECT_EQ (pixel (image, 19, y), topColourOf (viridisMap)) << y;

    // Columns not drawn yet stay black.
    EXPECT_EQ (pixel (image, 0, 0), SpectrogramImageBuilder::backgroundColour);
}

TEST (SpectrogramImageBuilder, ClassicRowsBetweenBinsBlendWithACosineWeight)
{
    // 48 kHz, N 1024: bins 46.875 Hz apart. With 513 rows on a linear 0 … 24 kHz scale, row r
    // sits exactly on bin 512 - r; rows are probed by placing energy in single bins.
    ImagePipeline pipeline (1023, 1024);
    pipeline.analysis.setSampleRate (48000.0);
    auto& builder = pipeline.builder;
    pipeline.buildRing (4, 513);
    builder.setFloorDb (-120.0f);
    builder.setCeilingDb (0.0f);

    SpectrogramImageBuilder::Column column;
    auto frame = uniformFrame (513, -200.0f);
    frame[10].magnitude = 1.0f;
    builder.processFrame (frame, column);
    EXPECT_NEAR (column[502], 1.0f, 1.0e-4f);
    EXPECT_NEAR (column[501], 0.0f, 1.0e-4f);
    EXPECT_NEAR (column[503], 0.0f, 1.0e-4f);

    // The lowest row (0 Hz) lies below the first bin: only bin 1 contributes, with weight 0, and
    // the DC bin never does.
    frame = uniformFrame (513, -200.0f);
    frame[0].magnitude = 1.0f;
    frame[1].magnitude = 1.0f;
    builder.processFrame (frame, column);
    EXPECT_EQ (column[512], 0.0f);
    EXPECT_NEAR (column[511], 1.0f, 1.0e-4f);

    // Halfway between two rows (a 1025-row image puts a row between every two bins): weight ½.
    pipeline.buildRing (4, 1025);
    frame = uniformFrame (513, -200.0f);
    frame[10].magnitude = 0.1f;
    builder.processFrame (frame, column);
    const auto halfWay = 1024 - 21; // bin 10.5
    EXPECT_NEAR (column[static_cast<size_t> (halfWay)], (20.0f * std::log10 (0.05f) + 120.0f) / 120.0f, 1.0e-4f);
}

TEST (SpectrogramImageBuilder, EnhancedEnergyWaitsForItsTimeSlot)
{
    // W 2047, hop 256: S = 9 slots. A bin reassigned by t samples lands in slot
    // round ((1023 + t) / 256) and comes out that many frames later; beyond ±1023 it is dropped.
    struct Case
    {
        float timeOffset;
        int framesLate; // -1: never drawn
    };

    const Case cases[] = { { -1024.0f, -1 }, { -1023.0f, 0 }, { 0.0f, 4 }, { 1023.0f, 8 }, { 1024.0f, -1 } };

    for (const auto& c : cases)
    {
        ImagePipeline pipeline (2047, 256);
        pipeline.analysis.setSampleRate (48000.0);
        pipeline.analysis.enhanced = true;
        auto& builder = pipeline.builder;
        pipeline.buildRing (4, 200);
        builder.setFloorDb (-120.0f);
        builder.setCeilingDb (0.0f);

        auto frame = uniformFrame (1025, -300.0f);
        frame[100] = { 1.0f, c.timeOffset, 0.0f };
        const auto silent = uniformFrame (1025, -300.0f);

        std::vector<int> drawnAt;
        SpectrogramImageBuilder::Column column;

        for (int call = 0; call < 12; ++call)
        {
            builder.processFrame (call == 0 ? frame : silent, column);

            if (std::any_of (column.begin(), column.end(), [] (float v) { return v > 0.0f; }))
                drawnAt.push_back (call);
        }

        if (c.framesLate < 0)
            EXPECT_TRUE (drawnAt.empty()) << c.timeOffset;
        else
            EXPECT_EQ (drawnAt, std::vector<int> { c.framesLate }) << c.timeOffset;
    }
}

TEST (SpectrogramImageBuilder, EnhancedDropsBinsOutsideTheRangeOrReassignedTooFar)
{
    ImagePipeline pipeline (2047, 4096);
    pipeline.analysis.setSampleRate (48000.0);
    pipeline.analysis.enhanced = true;
    auto& builder = pipeline.builder;
    builder.setMaxFreqFraction (0.5f); // up to 12 kHz
    pipeline.buildRing (4, 200);

    const auto binHz = 48000.0f / 2048.0f;

    struct Case
    {
        int bin;
        float freqOffset;
        bool drawn;
    };

    const Case cases[] = {
        { 100, 0.0f, true },
        { 100, 0.99f * binHz, true },
        { 100, binHz, false },
        { 100, -binHz, false },
        { 600, 0.0f, false }, // 14 kHz, above the range
        { 0, 0.0f, false },   // DC is skipped
    };

    for (const auto& c : cases)
    {
        auto frame = uniformFrame (1025, -300.0f);
        frame[static_cast<size_t> (c.bin)] = { 1.0f, 0.0f, c.freqOffset };
        SpectrogramImageBuilder::Column column;
        builder.processFrame (frame, column);
        const auto drawn = std::any_of (column.begin(), column.end(), [] (float v) { return v > 0.0f; });
        EXPECT_EQ (drawn, c.drawn) << "bin " << c.bin << ", offset " << c.freqOffset;
    }
}

// End to end: a 1 kHz sine through both threads lights the row the scale puts 1 kHz on.
TEST (SpectrogramImageBuilder, ASineLightsItsRowInEveryModeAndScale)
{
    constexpr auto sampleRate = 48000.0;
    constexpr auto rows = 300;

    for (const auto enhanced : { false, true })
    {
        for (int type = FrequencyScale::Linear; type <= FrequencyScale::ERB; ++type)
        {
            const auto what = std::string (enhanced ? "Enhanced" : "Classic") + ", scale " + std::to_string (type);
            const auto hop = enhanced ? 256 : 512;
            ImagePipeline pipeline (2047, hop);
            auto& analysis = pipeline.analysis;
            auto& builder = pipeline.builder;
            analysis.setSampleRate (sampleRate);
            analysis.enhanced = enhanced;
            builder.setFrequencyScaleType (type);
            builder.setScrollMode (true);
            builder.setSize (40, rows);
            builder.setFloorDb (-100.0f);
            builder.setCeilingDb (0.0f);

            constexpr auto numFrames = 30;
            pipeline.makeFrames (makeSine (numFrames * hop, 1000.0, sampleRate));
            builder.processTick (static_cast<float> (numFrames));
            ASSERT_EQ (builder.getWriteColumn(), numFrames) << what;

            const auto image = builder.getTripleBuffer().take();
            const auto x = image.getWidth() - 1; // the newest column
            auto brightestRow = 0;

            for (int y = 0; y < rows; ++y)
                if (image.getPixelAt (x, y).getRed() > image.getPixelAt (x, brightestRow).getRed())
                    brightestRow = y;

            EXPECT_GT (image.getPixelAt (x, brightestRow).getRed(), 128) << what;
            EXPECT_NEAR (brightestRow, builder.getRowForFrequency (1000.0f), 1.0f) << what;
            EXPECT_NEAR (builder.getFrequencyForRow (builder.getRowForFrequency (1000.0f)), 1000.0f, 1.0f) << what;
        }
    }
}

TEST (SpectrogramImageBuilder, DegenerateSizesNeverDrawOutsideTheImage)
{
    struct Case
    {
        int width, height;
        bool published;
    };

    const Case cases[] = { { 0, 0, false }, { 0, 10, false }, { 10, 0, false }, { -3, 5, false }, { 1, 1, true }, { 1, 7, true }, { 7, 1, true } };

    for (const auto& c : cases)
    {
        for (const auto enhanced : { false, true })
        {
            ImagePipeline pipeline;
            pipeline.analysis.enhanced = enhanced;
            auto& builder = pipeline.builder;
            builder.setScrollMode (enhanced);
            builder.setSize (c.width, c.height);
            builder.setFramesPerColumn (2);
            pipeline.makeFrames (makeNoise (256 * 9, 11));
            builder.processTick (4.5f);

            const auto image = builder.getTripleBuffer().take();
            EXPECT_EQ (image.isValid(), c.published) << c.width << " x " << c.height;

            if (c.published)
            {
                EXPECT_EQ (image.getWidth(), c.width);
                EXPECT_EQ (image.getHeight(), c.height);
                EXPECT_TRUE (std::isfinite (builder.getFrequencyForRow (0.0f)));
            }

            // Without a ring the frames are dropped undrawn.
            EXPECT_EQ (pipeline.analysis.getNumFramesReady(), 1) << c.width << " x " << c.height;
        }
    }
}

TEST (SpectrogramImageBuilder, FramesOfAnotherFftSizeReadOnlyTheirOwnBins)
{
    // After a change of FFT size the image thread may still pop frames of the old size.
    ImagePipeline pipeline (8191, 8192);
    pipeline.analysis.setSampleRate (48000.0);
    auto& builder = pipeline.builder;
    pipeline.buildRing (4, 300);

    for (const auto enhanced : { false, true })
    {
        pipeline.analysis.enhanced = enhanced;

        for (const auto numBins : { 0, 1, 129, 4097 })
        {
            SpectrogramImageBuilder::Column column;
            builder.processFrame (SpectralFrame (static_cast<size_t> (numBins), { 1.0f, 0.0f, 0.0f }), column);
            ASSERT_EQ (column.size(), 300u);

            for (const auto value : column)
                ASSERT_TRUE (value >= 0.0f && value <= 1.0f);
        }
    }
}

TEST (SpectrogramImageBuilder, ResizingKeepsTheRingAndItsWritePosition)
{
    struct Case
    {
        bool scroll;
        int fromWidth, toWidth;
        int scrollColumns, staticColumns; // drawn before the resize, in this order
        int writeColumnBefore, writeColumnAfter;
    };

    // Static doubling doubles the write position and halving halves it; everything else keeps
    // it. The resize takes effect on the next drawing tick, which then draws one column.
    const Case cases[] = {
        { false, 50, 100, 0, 30, 30, 61 },
        { false, 100, 50, 0, 60, 60, 31 },
        { false, 100, 50, 150, 30, 130, 66 },
        { false, 50, 70, 0, 30, 30, 31 },
        { false, 50, 20, 0, 45, 45, 26 },
        { true, 50, 100, 70, 0, 70, 71 },
        { true, 100, 50, 150, 0, 150, 51 },
        { true, 100, 50, 200, 0, 0, 1 },
        { true, 50, 70, 99, 0, 99, 100 },
        { true, 50, 20, 1, 0, 1, 2 },
        { true, 50, 20, 99, 0, 99, 20 },
    };

    for (const auto& c : cases)
    {
        const auto what = std::string (c.scroll ? "Scroll " : "Static ") + std::to_string (c.fromWidth) + " to " + std::to_string (c.toWidth)
                          + " at " + std::to_string (c.writeColumnBefore);
        ImagePipeline pipeline;
        auto& builder = pipeline.builder;
        builder.setSize (c.fromWidth, 8);
        builder.setScrollMode (true);
        pipeline.drawMarkedColumns (c.scrollColumns, grayMap);
        builder.setScrollMode (c.scroll);
        pipeline.drawMarkedColumns (c.staticColumns, grayMap);
        ASSERT_EQ (builder.getWriteColumn(), c.writeColumnBefore) << what;

        builder.setSize (c.toWidth, 12);
        pipeline.drawMarkedColumns (1, viridisMap);

        EXPECT_EQ (builder.getWidth(), c.toWidth) << what;
        EXPECT_EQ (builder.getRingImage().getWidth(), 2 * c.toWidth) << what;
        EXPECT_EQ (builder.getRingImage().getHeight(), 12) << what;
        EXPECT_EQ (builder.getWriteColumn(), c.writeColumnAfter) << what;
    }
}

TEST (SpectrogramImageBuilder, TheSameSizeKeepsTheRing)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setSize (30, 8);
    pipeline.drawMarkedColumns (3, grayMap);
    const auto* pixels = builder.getRingImage().getPixelData();

    builder.setSize (30, 8);
    pipeline.drawMarkedColumns (3, grayMap);
    EXPECT_EQ (builder.getRingImage().getPixelData(), pixels);
    EXPECT_EQ (builder.getWriteColumn(), 6);
}

// Where the older columns land when the width changes. Each row: the mode, the visible widths
// before and after, the write column before, and the draws: new ring columns [to, toEnd) show old
// ring columns [from, fromEnd) spread evenly across them (each new column shows one of the old
// columns under it). Every other new column is background, apart from the one drawn after the
// resize. The height stays, so that the redraw samples the nearest old column.
TEST (SpectrogramImageBuilder, ResizingRedrawsTheOlderColumnsWhereTheRulesPutThem)
{
    struct Draw
    {
        int to, toEnd, from, fromEnd;
    };

    struct Case
    {
        const char* name;
        bool scroll;
        int fromWidth, toWidth, writeColumn;
        std::vector<Draw> draws;
        int drawnAfter; // the ring column of the column drawn after the resize
    };

    const Case cases[] = {
        { "Scroll doubled", true, 40, 80, 30, { { 0, 30, 15, 30 }, { 30, 145, 30, 80 }, { 145, 175, 0, 15 } }, 30 },
        { "Scroll halved", true, 80, 40, 30, { { 0, 15, 130, 160 }, { 15, 30, 0, 30 }, { 30, 80, 30, 130 } }, 30 },
        { "Scroll halved, write column beyond the new ring", true, 80, 40, 100, { { 0, 29, 102, 160 }, { 29, 79, 0, 100 }, { 79, 80, 100, 102 } }, 20 },
        { "Scroll wider", true, 40, 70, 50, { { 0, 50, 0, 50 }, { 110, 140, 50, 80 } }, 50 },
        { "Scroll narrower", true, 50, 30, 20, { { 0, 20, 0, 20 }, { 20, 60, 60, 100 } }, 20 },
        { "Scroll narrower than the write column", true, 50, 20, 70, { { 0, 39, 0, 70 }, { 39, 40, 99, 100 } }, 30 },
        { "Static doubled", false, 30, 60, 20, { { 0, 40, 0, 20 } }, 40 },
        { "Static halved", false, 60, 30, 40, { { 0, 20, 0, 40 } }, 20 },
        { "Static halved, odd write column", false, 60, 30, 51, { { 0, 25, 0, 50 } }, 25 },
        { "Static wider", false, 40, 50, 30, { { 0, 30, 0, 30 } }, 30 },
    };

    constexpr auto height = 8;

    for (const auto& c : cases)
    {
        ImagePipeline pipeline;
        auto& builder = pipeline.builder;
        pipeline.setModeAndSize (c.scroll, c.fromWidth, height);

        // Scroll fills the whole ring, Static its first half; both end at the write column.
        pipeline.drawNumberedColumns ((c.scroll ? 2 * c.fromWidth : c.fromWidth) + c.writeColumn);
        ASSERT_EQ (builder.getWriteColumn(), c.writeColumn) << c.name;
        const auto oldRing = builder.getRingImage().createCopy();

        // So that a colour tells which old column a new one shows.
        std::set<juce::uint32> oldColours { SpectrogramImageBuilder::backgroundColour };

        for (int x = 0; x < (c.scroll ? oldRing.getWidth() : c.fromWidth); ++x)
            ASSERT_TRUE (oldColours.insert (pixel (oldRing, x, 0)).second) << c.name << ": old column " << x;

        builder.setSize (c.toWidth, height);
        pipeline.drawNumberedColumns (1);
        const auto& ring = builder.getRingImage();
        ASSERT_EQ (ring.getWidth(), 2 * c.toWidth) << c.name;
        auto mismatches = 0;

        for (int x = 0; x < ring.getWidth(); ++x)
        {
            if (x == c.drawnAfter)
                continue;

            // The old columns under new column x; none: background.
            auto first = 0, last = -1;

            for (const auto& d : c.draws)
            {
                if (x >= d.to && x < d.toEnd)
                {
                    const auto span = d.fromEnd - d.from, length = d.toEnd - d.to;
                    first = d.from + (x - d.to) * span / length;
                    last = d.from + ((x + 1 - d.to) * span + length - 1) / length - 1;
                }
            }

            // JUCE's renderer covers the image's last column a little short of fully, which leaves
            // a stretched draw that reaches the right edge a shade darker there.
            const auto atRightEdge = x == ring.getWidth() - 1;

            for (int y = 0; y < height; ++y)
            {
                const auto colour = pixel (ring, x, y);
                auto shown = last < first && colour == SpectrogramImageBuilder::backgroundColour;

                for (int old = first; old <= last; ++old)
                    shown = shown || colour == pixel (oldRing, old, y) || (atRightEdge && isShadeOf (colour, pixel (oldRing, old, y)));

                if (! shown && ++mismatches <= 3)
                    ADD_FAILURE() << c.name << ": new column " << x << ", row " << y << " shows "
                                  << (last < first ? juce::String ("something, not the background") : "none of old columns " + juce::String (first) + " … " + juce::String (last));
            }
        }

        EXPECT_EQ (mismatches, 0) << c.name;
    }
}

TEST (SpectrogramImageBuilder, StaticDoublingStretchesTheDrawnColumns)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setSize (50, 8);
    pipeline.drawMarkedColumns (30, viridisMap);

    builder.setSize (100, 16);
    pipeline.drawMarkedColumns (1, magmaMap);

    const auto& ring = builder.getRingImage();
    EXPECT_EQ (builder.getWriteColumn(), 61);
    EXPECT_EQ (pixel (ring, 0, 8), topColourOf (viridisMap));
    EXPECT_EQ (pixel (ring, 58, 8), topColourOf (viridisMap));
    EXPECT_EQ (pixel (ring, 60, 8), topColourOf (magmaMap));
    EXPECT_EQ (pixel (ring, 62, 8), SpectrogramImageBuilder::backgroundColour);
}

TEST (SpectrogramImageBuilder, RunsOnItsOwnThreadPacedByTheDisplayTick)
{
    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setSize (20, 8);
    builder.setScrollMode (true);
    pipeline.makeFrames (std::vector<float> (256 * 6, 0.0f));

    ASSERT_TRUE (builder.startThread (juce::Thread::Priority::high));
    EXPECT_EQ (builder.getThreadName(), "ima");

    juce::Thread::sleep (20);
    EXPECT_FALSE (builder.getTripleBuffer().take().isValid()); // no tick yet

    // The thread ignores ticks from before it started, and on a loaded machine it may start
    // late: repeat the first tick until the thread has seen one.
    ASSERT_TRUE (waitUntil ([&]
                            {
                                pipeline.tick.advance (3.0f);
                                return waitUntil ([&] { return pipeline.analysis.getNumFramesReady() < 6; }, 1000);
                            }));
    // The frames of a tick are popped one by one: the first pop is seen before the third.
    EXPECT_TRUE (waitUntil ([&] { return pipeline.analysis.getNumFramesReady() <= 3; }));
    EXPECT_EQ (pipeline.analysis.getNumFramesReady(), 3);

    pipeline.tick.advance (3.0f);
    EXPECT_TRUE (waitUntil ([&] { return pipeline.analysis.getNumFramesReady() == 0; }));
    EXPECT_TRUE (builder.stopThread (1000));

    EXPECT_EQ (builder.getWriteColumn(), 6);
    EXPECT_TRUE (builder.getTripleBuffer().take().isValid());
}

} // namespace mk::test

namespace mk::test
{

// The published image must always be the visible part of the ring as the copy rule gives it,
// however many ticks passed since the image in the back slot was last filled, whether the view
// took images in between, and across mode switches and resizes.
TEST (SpectrogramImageBuilder, PublishedImageIsAlwaysTheVisiblePartOfTheRing)
{
    const auto seed = getRandomSeed();
    juce::Random random (seed);

    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setFloorDb (-100.0f);
    builder.setCeilingDb (0.0f);
    builder.setColourMap (std::make_unique<ColourMap> (viridisMap));

    auto scrolling = true;
    builder.setScrollMode (scrolling);
    builder.setSize (12, 9);

    constexpr float rates[] = { 0.5f, 1.0f, 1.0f, 2.0f, 3.0f, 7.0f, 15.0f };
    constexpr int widths[] = { 6, 12, 13, 24 };
    auto checked = 0;

    for (int step = 0; step < 300; ++step)
    {
        if (random.nextInt (25) == 0)
            builder.setScrollMode (scrolling = ! scrolling);

        if (random.nextInt (40) == 0)
            builder.setSize (widths[random.nextInt (4)], 9 + random.nextInt (2));

        // Noise of a random level, so that neighbouring columns differ.
        auto samples = makeNoise (16 * pipeline.analysis.getHop(), random.nextInt64());

        for (auto& sample : samples)
            sample *= std::pow (10.0f, -random.nextFloat() * 5.0f);

        pipeline.makeFrames (samples);
        const auto waiting = pipeline.analysis.getNumFramesReady();
        builder.processTick (rates[random.nextInt (7)]);
        const auto drew = pipeline.analysis.getNumFramesReady() < waiting;
        popAllFrames (pipeline.analysis);

        // The view takes the image after most drawing ticks, which rotates the three images.
        if (! drew || random.nextInt (3) == 0)
            continue;

        const auto& image = builder.getTripleBuffer().take();
        const auto& ring = builder.getRingImage();
        const auto width = builder.getWidth();
        const auto ringWidth = 2 * width;
        const auto write = builder.getWriteColumn();
        const auto start = scrolling ? (write + ringWidth - width) % ringWidth : (write < width ? 0 : width);
        const auto what = "step " + std::to_string (step) + (scrolling ? ", Scroll" : ", Static") + ", width " + std::to_string (width);

        ASSERT_EQ (image.getWidth(), width) << what;
        ASSERT_EQ (image.getHeight(), ring.getHeight()) << what;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (pixel (image, x, y), pixel (ring, (start + x) % ringWidth, y)) << what << ", x " << x << ", y " << y;

        ++checked;
    }

    EXPECT_GT (checked, 100);
}

// A reader that redraws only the columns each taken image names as changed must always show
// exactly the newest image: through sweeps that wrap, scrolling, mode switches, resizes, new
// colour maps and levels, and images the reader never took.
TEST (SpectrogramImageBuilder, RedrawingOnlyThePublishedChangesShowsTheNewestImage)
{
    const auto seed = getRandomSeed();
    juce::Random random (seed);

    ImagePipeline pipeline;
    auto& builder = pipeline.builder;
    builder.setFloorDb (-100.0f);
    builder.setCeilingDb (0.0f);

    auto scrolling = false;
    builder.setScrollMode (scrolling);
    builder.setSize (12, 9);

    constexpr float rates[] = { 0.5f, 1.0f, 1.0f, 2.0f, 3.0f, 5.0f, 15.0f };
    constexpr int widths[] = { 6, 12, 13, 24 };
    juce::Image shown;
    auto partial = 0;

    for (int step = 0; step < 400; ++step)
    {
        // Mostly Static: a sweep is what gets redrawn in parts.
        if (random.nextInt (scrolling ? 20 : 80) == 0)
            builder.setScrollMode (scrolling = ! scrolling);

        if (random.nextInt (40) == 0)
            builder.setSize (widths[random.nextInt (4)], 9 + random.nextInt (2));

        if (random.nextInt (30) == 0)
            builder.setColourMap (std::make_unique<ColourMap> (random.nextInt (4)));

        if (random.nextInt (40) == 0)
            builder.setCeilingDb (-10.0f * (float) random.nextInt (3));

        // Noise of a random level, so that neighbouring columns differ.
        auto samples = makeNoise (16 * pipeline.analysis.getHop(), random.nextInt64());

        for (auto& sample : samples)
            sample *= std::pow (10.0f, -random.nextFloat() * 5.0f);

        pipeline.makeFrames (samples);
        builder.processTick (rates[random.nextInt (7)]);
        popAllFrames (pipeline.analysis);

        if (random.nextInt (3) == 0)
            continue;

        const auto& image = builder.getTripleBuffer().take();
        const auto& changes = builder.getTripleBuffer().getTakenChanges();
        const auto what = "step " + std::to_string (step) + (scrolling ? ", Scroll" : ", Static");

        if (! image.isValid())
            continue;

        if (changes.isAll() || shown.getBounds() != image.getBounds())
        {
            shown = image.createCopy();
        }
        else
        {
            for (const auto& range : changes.getRanges())
            {
                juce::Graphics g (shown);
                g.drawImage (image, range.getStart(), 0, range.getLength(), image.getHeight(),
                             range.getStart(), 0, range.getLength(), image.getHeight());
            }

            partial += changes.isNothing() ? 0 : 1;
        }

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (pixel (shown, x, y), pixel (image, x, y)) << what << ", x " << x << ", y " << y;
    }

    // Most of it must have been redrawn in parts, or the test proves little.
    EXPECT_GT (partial, 50);
}

} // namespace mk::test
