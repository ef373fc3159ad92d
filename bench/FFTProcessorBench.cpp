// Cost of one analysis frame against one raw juce::dsp::FFT real transform of the same size.
#include "BenchmarkRatios.h"

#include <pavo/analysis/FFTProcessor.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
using mk::pavo::FFTProcessor;

constexpr int fftSizes[] = { 256, 1024, 2048, 8192 };

std::string rawName (int fftSize) { return "raw FFT/" + std::to_string (fftSize); }
std::string analysisName (int fftSize, bool enhanced) { return std::string (enhanced ? "Enhanced frame/" : "Classic frame/") + std::to_string (fftSize); }

void rawTransform (benchmark::State& state, int fftSize)
{
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (fftSize)));

    // Zeros keep the data finite and free of denormals from one transform to the next; the
    // transform's cost does not depend on the values.
    std::vector<float> buffer (static_cast<size_t> (2 * fftSize), 0.0f);

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        benchmark::ClobberMemory();
    }
}

/** CPU time per transform of count raw transforms on this thread. */
double timeRawTransforms (juce::dsp::FFT& fft, std::vector<float>& buffer, int count)
{
    const auto start = mk::bench::getCurrentThreadCpuSeconds();

    for (int i = 0; i < count; ++i)
    {
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        benchmark::ClobberMemory();
    }

    return (mk::bench::getCurrentThreadCpuSeconds() - start) / count;
}

// "ana" runs as in the product: a batch of hops is pushed at once, and the CPU time "ana" spends
// until it has made every frame of it, per frame, is one iteration's time. Each batch is paired
// with as many raw transforms of the same size on this thread, timed just before it, so that
// both sides of the ratio see the machine in the same state.
void analysisFrame (benchmark::State& state, int fftSize, bool enhanced)
{
    FFTProcessor processor;
    processor.enhanced = enhanced;
    processor.setSampleRate (48000.0);
    processor.setWindowLength (fftSize - 1);

    const auto hop = fftSize / 4;
    processor.setHop (hop);

    const auto framesPerBatch = (FFTProcessor::sampleFifoSize - 1) / hop - 1;
    std::vector<float> noise (static_cast<size_t> (framesPerBatch * hop));
    juce::Random random (1);

    for (auto& sample : noise)
        sample = random.nextFloat() * 2.0f - 1.0f;

    const auto runBatch = [&]
    {
        const auto target = processor.getNumFramesMade() + static_cast<std::uint64_t> (framesPerBatch);
        const auto start = mk::bench::getThreadCpuSeconds (processor.getThreadId());
        processor.pushSamples (noise.data(), static_cast<int> (noise.size()));

        while (processor.getNumFramesMade() < target)
            std::this_thread::sleep_for (std::chrono::microseconds (20));

        return mk::bench::getThreadCpuSeconds (processor.getThreadId()) - start;
    };

    juce::dsp::FFT fft (juce::roundToInt (std::log2 (fftSize)));
    std::vector<float> buffer (static_cast<size_t> (2 * fftSize), 0.0f);
    mk::bench::PairedRatios ratios;

    runBatch(); // applies the window length and warms the caches
    timeRawTransforms (fft, buffer, framesPerBatch);

    for (auto _ : state)
    {
        const auto raw = timeRawTransforms (fft, buffer, framesPerBatch);
        const auto frame = runBatch() / framesPerBatch;
        state.SetIterationTime (frame);
        ratios.add (frame, raw);
    }

    ratios.report (state);
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<mk::bench::RatioGoal> goals;

    for (const auto size : fftSizes)
    {
        // Each benchmark's fastest of five repetitions counts: a loaded machine slows a repetition
        // down, never speeds it up.
        benchmark::RegisterBenchmark (rawName (size).c_str(), rawTransform, size)->Repetitions (5);
        benchmark::RegisterBenchmark (analysisName (size, false).c_str(), analysisFrame, size, false)->UseManualTime()->Iterations (20)->Repetitions (5);
        benchmark::RegisterBenchmark (analysisName (size, true).c_str(), analysisFrame, size, true)->UseManualTime()->Iterations (20)->Repetitions (5);

        goals.push_back ({ analysisName (size, false), rawName (size), 1.25 });
        goals.push_back ({ analysisName (size, true), rawName (size), 3.5 });
    }

    return mk::bench::runBenchmarksAndPrintRatios (argc, argv, goals);
}
