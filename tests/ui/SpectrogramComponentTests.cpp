#include "../analysis/ProductProcessorHarness.h"
#include "../support/TestEnvironment.h"

#include <pavo/analysis/ParameterIDs.h>
#include <pavo/ui/SpectrogramComponent.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::SpectrogramComponent;
namespace ids = pavo::ParameterIDs;

TEST (SpectrogramTiming, ColumnsHopsAndFramesFollowSpeedModeFftSizeAndResolution)
{
    struct Case
    {
        double sampleRate;
        float speed;
        bool enhanced;
        int fftSize;
        bool highResolution;
        float columnMs;
        int samplesPerColumn, hop, framesPerColumn;
    };

    // The column duration is 13.5 · (1 − speed / 100)^log2 (27) + 2.5 ms, halved in 2x.
    const Case cases[] = {
        { 44100.0, 40.0f, false, 2048, false, 3.6898f, 163, 163, 1 },
        { 44100.0, 0.0f, true, 2048, false, 16.0f, 706, 352, 2 },
        { 44100.0, 0.0f, true, 256, false, 16.0f, 706, 88, 8 },
        { 44100.0, 0.0f, true, 8192, false, 16.0f, 706, 706, 1 },
        { 48000.0, 0.0f, true, 2048, true, 8.0f, 384, 96, 4 },
        { 48000.0, 0.0f, false, 2048, false, 16.0f, 768, 768, 1 },
        { 48000.0, 50.0f, false, 256, false, 3.0f, 144, 144, 1 },
        { 48000.0, 50.0f, false, 256, true, 1.5f, 72, 72, 1 },
        { 48000.0, 100.0f, false, 8192, false, 2.5f, 120, 120, 1 },
        { 48000.0, 100.0f, false, 8192, true, 1.25f, 60, 60, 1 },
        // Enhanced at the fastest speed: the hop cannot exceed the column.
        { 48000.0, 100.0f, true, 8192, false, 2.5f, 120, 120, 1 },
        { 44100.0, 50.0f, true, 2048, false, 3.0f, 132, 132, 1 },
    };

    for (const auto& c : cases)
    {
        const auto timing = SpectrogramComponent::computeTiming (c.sampleRate, c.fftSize, c.speed, c.enhanced, c.highResolution);

        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, speed " + juce::String (c.speed) + (c.enhanced ? ", Enhanced " : ", Classic ")
                      + juce::String (c.fftSize) + (c.highResolution ? ", 2x" : ""));
        EXPECT_NEAR (timing.secondsPerColumn * 1000.0f, c.columnMs, 1.0e-4f);
        EXPECT_EQ (timing.samplesPerColumn, c.samplesPerColumn);
        EXPECT_EQ (timing.hop, c.hop);
        EXPECT_EQ (timing.framesPerColumn, c.framesPerColumn);
    }
}

TEST (SpectrogramTiming, EnhancedHopEndsValidAtSampleRatesTooLowForTheDivision)
{
    // A column shorter than the divisions of a column (8, or 16 in 2x) used to leave the hop's
    // doubling without a positive start.
    for (const auto& [sampleRate, highResolution] : { std::pair { 1000.0, true }, std::pair { 400.0, false }, std::pair { 100.0, true } })
    {
        const auto timing = SpectrogramComponent::computeTiming (sampleRate, 2048, 0.0f, true, highResolution);

        EXPECT_GT (timing.hop, 0) << sampleRate;
        EXPECT_LE (timing.hop, timing.samplesPerColumn) << sampleRate;
        EXPECT_GE (timing.framesPerColumn, 1) << sampleRate;
    }
}

namespace
{
/** The view on a processor as the plug-in entry creates it, never shown: nothing runs but what
    the test calls.
*/
struct HiddenView
{
    ProductProcessorHarness processor;
    SpectrogramComponent view { *processor, processor->fftProcessor, processor->imageBuilder };

    std::int64_t ticks() const { return processor->displayTick.tick.load(); }
    float columnsPerTick() const { return processor->displayTick.columnsPerTick.load(); }
};
} // namespace

TEST (SpectrogramComponent, ParameterChangesReachTheAnalysisAndTheImageThread)
{
    HiddenView ui;
    auto& analysis = ui.processor->fftProcessor;
    ASSERT_DOUBLE_EQ (analysis.getSampleRate(), 44100.0);

    ui.processor.setParameter (ids::mode, 0.0f);
    ui.processor.setParameter (ids::speed, 40.0f);
    EXPECT_EQ (ui.view.getHop(), 163);
    EXPECT_EQ (analysis.getHop(), 163);

    // The empty choices beyond "8192" analyse with 8192, and the hop must be the one for it.
    ui.processor.setParameter (ids::mode, 1.0f);
    ui.processor.setParameter (ids::speed, 0.0f);

    for (const auto& [choice, fftSize] : { std::pair { 0, 256 }, std::pair { 5, 8192 }, std::pair { 8, 8192 }, std::pair { 9, 8192 } })
    {
        ui.processor.setParameter (ids::fftSize, (float) choice);
        const auto expected = SpectrogramComponent::computeTiming (44100.0, fftSize, 0.0f, true, false);

        EXPECT_EQ (ui.view.getHop(), expected.hop) << choice;
        EXPECT_EQ (analysis.getHop(), expected.hop) << choice;
    }

    ui.view.setHighResolution (true);
    EXPECT_TRUE (ui.view.isHighResolution());
    EXPECT_EQ (analysis.getHop(), SpectrogramComponent::computeTiming (44100.0, 8192, 0.0f, true, true).hop);
}

TEST (SpectrogramComponent, SampleRateChangesRetimeOnTheMessageThread)
{
    HiddenView ui;
    ui.processor.setParameter (ids::mode, 0.0f);
    ui.processor.setParameter (ids::speed, 0.0f);
    ASSERT_EQ (ui.view.getHop(), 706);

    ui.processor.prepare (juce::AudioChannelSet::stereo(), 48000.0, 512);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ui.view.getHop() == 768; }, 2000)) << ui.view.getHop();
}

TEST (SpectrogramComponent, VerticalBlanksPaceAtMostOneHundredTicksPerSecond)
{
    HiddenView ui;
    ui.processor.setParameter (ids::speed, 50.0f);
    ASSERT_NEAR (ui.view.getSecondsPerColumn(), 0.003f, 1.0e-7f);

    // The first blank is measured from the clock's origin: it may not ask for more than a second.
    const auto start = 86400.0;
    ui.view.handleVerticalBlank (start);
    EXPECT_EQ (ui.ticks(), 1);
    EXPECT_NEAR (ui.columnsPerTick(), 1.0f / 0.003f, 0.01f);

    // 8 ms apart: every other blank is ignored.
    for (int i = 1; i <= 8; ++i)
    {
        ui.view.handleVerticalBlank (start + 0.008 * i);
        EXPECT_EQ (ui.ticks(), 1 + i / 2) << i;
    }

    // 16 ms apart at 3 ms per column, from the last accepted blank on.
    const auto lastAccepted = start + 0.064;

    for (int i = 1; i <= 4; ++i)
    {
        ui.view.handleVerticalBlank (lastAccepted + 0.016 * i);
        EXPECT_EQ (ui.ticks(), 5 + i);
        EXPECT_NEAR (ui.columnsPerTick(), 16.0f / 3.0f, 1.0e-3f) << i;
    }
}

} // namespace mk::test
