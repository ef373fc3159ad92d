// The image thread's costs: one 1000-row column from an 8192-point frame against one raw 8192-point
// transform, and one tick's publishing of the visible image against a memcpy of its bytes.
#include "BenchmarkRatios.h"

#include <pavo/analysis/SpectrogramImageBuilder.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <chrono>
#include <thread>

namespace
{
using mk::pavo::DisplayTick;
using mk::pavo::FFTProcessor;
using mk::pavo::SpectrogramImageBuilder;

constexpr auto columnRows = 1000;
constexpr auto columnFftSize = 8192;
constexpr auto sampleRate = 48000.0;

struct PublishSize
{
    int width, height;
};

constexpr PublishSize publishSizes[] = { { 1400, 800 }, { 2800, 1600 } };

std::string sizeText (const PublishSize& size) { return std::to_string (size.width) + "x" + std::to_string (size.height); }
std::string columnName (bool enhanced) { return std::string (enhanced ? "Enhanced column" : "Classic column") + "/1000 rows/8192"; }
std::string tickName (const PublishSize& size) { return "tick publish/" + sizeText (size); }
std::string memcpyName (const PublishSize& size) { return "memcpy/" + sizeText (size); }
const std::string rawName = "raw FFT/8192";

double cpuSecondsOfThisThread()
{
    return mk::bench::getThreadCpuSeconds (reinterpret_cast<void*> (pthread_self()));
}

std::vector<float> makeTestSignal (int numSamples)
{
    // A few tones over noise, so that both modes place energy in many rows.
    juce::Random random (1);
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        samples[static_cast<size_t> (i)] = 0.3f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t))
                                         + 0.2f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 3150.0 * t))
                                         + 0.05f * (random.nextFloat() * 2.0f - 1.0f);
    }

    return samples;
}

/** Pushes samples and waits until "ana" has made the frames they hold. */
void makeFrames (FFTProcessor& analysis, const std::vector<float>& samples)
{
    const auto target = analysis.getNumFramesMade() + samples.size() / static_cast<size_t> (analysis.getHop());
    analysis.pushSamples (samples.data(), static_cast<int> (samples.size()));

    while (analysis.getNumFramesMade() < target)
        std::this_thread::sleep_for (std::chrono::microseconds (20));
}

void rawTransform (benchmark::State& state)
{
    juce::dsp::FFT fft (13);
    std::vector<float> buffer (2 * columnFftSize, 0.0f);

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        benchmark::ClobberMemory();
    }
}

// The image thread's cost per column, as "ima" spends it: popping an 8192-point frame, mapping it
// onto 1000 rows and colouring it into the ring. One tick draws a whole FIFO's worth of columns,
// so that publishing the (narrow) visible image once per tick adds little per column; that cost
// is measured on its own below. Only the ticks are timed, on this thread's CPU clock.
constexpr auto columnsPerColumnTick = 48;
constexpr auto columnVisibleWidth = 64;
constexpr auto columnHop = 1024;

void column (benchmark::State& state, bool enhanced)
{
    FFTProcessor analysis;
    DisplayTick tick;
    SpectrogramImageBuilder builder (analysis, &tick);

    analysis.setSampleRate (sampleRate);
    analysis.enhanced = enhanced;
    analysis.setWindowLength (columnFftSize - 1);
    analysis.setHop (columnHop);
    builder.setScrollMode (true);
    builder.setSize (columnVisibleWidth, columnRows);
    builder.setFloorDb (-120.0f);
    builder.setCeilingDb (0.0f);
    builder.setFrequencyScaleType (1); // Log: the scale with the most work per row

    // A long signal, cut into one tick's worth of hops after another, so that every tick maps
    // new frames.
    const auto hopsPerTick = static_cast<size_t> (columnsPerColumnTick * columnHop);
    const auto signal = makeTestSignal (static_cast<int> (16 * hopsPerTick));
    auto next = size_t { 0 };

    const auto drawOneTick = [&]
    {
        const std::vector<float> hops (signal.begin() + static_cast<std::ptrdiff_t> (next),
                                       signal.begin() + static_cast<std::ptrdiff_t> (next + hopsPerTick));
        next = (next + hopsPerTick) % signal.size();
        makeFrames (analysis, hops);

        const auto start = cpuSecondsOfThisThread();
        builder.processTick (static_cast<float> (columnsPerColumnTick));
        return cpuSecondsOfThisThread() - start;
    };

    // The first ticks build the ring, the row mapping and the colour steps.
    for (int i = 0; i < 3; ++i)
        drawOneTick();

    // Each tick is paired with raw transforms timed on this thread just before it.
    juce::dsp::FFT fft (13);
    std::vector<float> buffer (2 * columnFftSize, 0.0f);
    mk::bench::PairedRatios ratios;

    const auto timeRawTransform = [&]
    {
        const auto start = cpuSecondsOfThisThread();

        for (int i = 0; i < columnsPerColumnTick; ++i)
        {
            fft.performRealOnlyForwardTransform (buffer.data(), true);
            benchmark::ClobberMemory();
        }

        return (cpuSecondsOfThisThread() - start) / columnsPerColumnTick;
    };

    for (auto _ : state)
    {
        const auto raw = timeRawTransform();
        const auto perColumn = drawOneTick() / columnsPerColumnTick;
        state.SetIterationTime (perColumn);
        ratios.add (perColumn, raw);
    }

    ratios.report (state);
}

// One tick that draws one column and publishes the visible image, the way "ima" does after a
// vertical blank at a rate of one column per tick. Only the tick itself is timed.
void tickPublish (benchmark::State& state, PublishSize size)
{
    FFTProcessor analysis;
    DisplayTick tick;
    SpectrogramImageBuilder builder (analysis, &tick);

    analysis.setSampleRate (sampleRate);
    analysis.setWindowLength (1023);
    analysis.setHop (1024);
    builder.setScrollMode (true);
    builder.setSize (size.width, size.height);

    const auto hopOfSamples = makeTestSignal (1024);

    // The ring and the triple buffer's three images are created (and their pages touched) by the
    // first ticks after a resize; a steady tick reuses them.
    for (int i = 0; i < 4; ++i)
    {
        makeFrames (analysis, hopOfSamples);
        builder.processTick (1.0f);
    }

    // Each tick is paired with a copy of the same bytes between two buffers of this thread,
    // timed just before it.
    const auto numBytes = static_cast<size_t> (size.width) * static_cast<size_t> (size.height) * sizeof (juce::uint32);
    std::vector<char> source (numBytes, 1), destination (numBytes, 0);
    mk::bench::PairedRatios ratios;

    for (auto _ : state)
    {
        makeFrames (analysis, hopOfSamples);

        auto start = cpuSecondsOfThisThread();
        std::memcpy (destination.data(), source.data(), numBytes);
        benchmark::ClobberMemory();
        const auto copy = cpuSecondsOfThisThread() - start;

        start = cpuSecondsOfThisThread();
        builder.processTick (1.0f);
        const auto publish = cpuSecondsOfThisThread() - start;

        state.SetIterationTime (publish);
        ratios.add (publish, copy);
    }

    ratios.report (state);
}

void copyVisibleBytes (benchmark::State& state, PublishSize size)
{
    const auto numBytes = static_cast<size_t> (size.width) * static_cast<size_t> (size.height) * sizeof (juce::uint32);
    std::vector<char> source (numBytes, 1), destination (numBytes, 0);

    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), numBytes);
        benchmark::ClobberMemory();
    }
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<mk::bench::RatioGoal> goals;

    benchmark::RegisterBenchmark (rawName.c_str(), rawTransform)->Repetitions (3);

    for (const auto enhanced : { false, true })
    {
        benchmark::RegisterBenchmark (columnName (enhanced).c_str(), column, enhanced)->UseManualTime()->Iterations (100)->Repetitions (3)->ReportAggregatesOnly (false);
        goals.push_back ({ columnName (enhanced), rawName, 0.4 });
    }

    for (const auto& size : publishSizes)
    {
        benchmark::RegisterBenchmark (memcpyName (size).c_str(), copyVisibleBytes, size)->Repetitions (3);
        benchmark::RegisterBenchmark (tickName (size).c_str(), tickPublish, size)->UseManualTime()->Iterations (100)->Repetitions (3);
        goals.push_back ({ tickName (size), memcpyName (size), 1.5 });
    }

    return mk::bench::runBenchmarksAndPrintRatios (argc, argv, goals);
}
