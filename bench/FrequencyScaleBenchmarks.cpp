// The image thread maps every bin of every frame to a position; the tables exist so that this
// costs an interpolation instead of a logarithm. These runs compare the table lookup with the
// closed-form position computed per bin, measured in the same run, and print the ratios.

#include <pavo/analysis/FrequencyScale.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using mk::pavo::FrequencyScale;

constexpr double sampleRate = 48000.0;
constexpr int fftSize = 8192;
constexpr int numBins = fftSize / 2 + 1;
constexpr float minHz = 20.0f;
constexpr float maxHz = 20000.0f;

const std::vector<float>& getBinFrequencies()
{
    static const auto frequencies = []
    {
        std::vector<float> result;

        for (int bin = 0; bin < numBins; ++bin)
            result.push_back ((float) (bin * sampleRate / fftSize));

        return result;
    }();

    return frequencies;
}

/** What the tables save: the closed-form position of each bin (Mel, which needs one logarithm). */
void closedFormMelPositions (benchmark::State& state)
{
    const auto bottom = mk::pavo::hzToMel (minHz);
    const auto inverseSpan = 1.0f / (mk::pavo::hzToMel (maxHz) - bottom);

    for (auto _ : state)
    {
        for (const auto hz : getBinFrequencies())
        {
            const auto position = (mk::pavo::hzToMel (std::clamp (hz, minHz, maxHz)) - bottom) * inverseSpan;
            benchmark::DoNotOptimize (position);
        }
    }

    state.SetItemsProcessed (state.iterations() * numBins);
}

void tablePositions (benchmark::State& state)
{
    FrequencyScale scale;
    scale.setRange (minHz, maxHz);
    scale.setScaleType ((int) state.range (0));
    scale.cancelPendingUpdate();

    for (auto _ : state)
    {
        for (const auto hz : getBinFrequencies())
        {
            const auto position = scale.getPositionForFrequency (hz);
            benchmark::DoNotOptimize (position);
        }
    }

    state.SetItemsProcessed (state.iterations() * numBins);
}

/** A range change rebuilds all five tables: what a new sample rate or zoom costs the image thread. */
void rangeChange (benchmark::State& state)
{
    FrequencyScale scale;
    auto toggle = false;

    for (auto _ : state)
    {
        scale.setRange (minHz, (toggle = ! toggle) ? maxHz : maxHz - 1000.0f);
        scale.cancelPendingUpdate();
    }
}

BENCHMARK (closedFormMelPositions);
BENCHMARK (tablePositions)->DenseRange (FrequencyScale::Linear, FrequencyScale::ERB)->ArgName ("type");
BENCHMARK (rangeChange)->Unit (benchmark::kMicrosecond);

/** Keeps each run's time per iteration so that main can print ratios against the baseline. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> times;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto baseline = reporter.times.find ("closedFormMelPositions");

    if (baseline == reporter.times.end() || baseline->second <= 0.0)
        return 0;

    std::printf ("\nTable lookup per frame of %d bins, relative to the closed-form Mel position:\n", numBins);

    for (const auto& [name, time] : reporter.times)
        if (name.rfind ("tablePositions", 0) == 0)
            std::printf ("  %-24s %.2f\n", name.c_str(), time / baseline->second);

    return 0;
}
