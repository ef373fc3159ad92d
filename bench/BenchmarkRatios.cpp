/*
 * Runs Google Benchmark through a reporter that keeps, for each benchmark function, its fastest
 * time per iteration and any "ratio" counters, then prints each goal's ratio against its limit.
 * PairedRatios fills that counter from inside a benchmark, and the two CPU-clock helpers read a
 * thread's own CPU time, so that measurements compare CPU time with CPU time.
 */
#include "BenchmarkRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

#include <pthread.h>
#include <time.h>

namespace mk::bench
{

namespace
{
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            // Skips aggregate rows such as mean and stddev, and runs with errors or no iterations,
            // which would otherwise divide by zero below.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;

            // For manual-time benchmarks, the real accumulated time is the sum of the values
            // passed to SetIterationTime.
            const auto measured = run.run_name.time_type == "manual_time" ? run.real_accumulated_time : run.cpu_accumulated_time;
            const auto seconds = measured / static_cast<double> (run.iterations);
            // Repetitions share a function_name, so they share one entry, and the minimum wins:
            // repetitions of 2.1, 1.9 and 2.0 ms per iteration keep 1.9.
            auto [entry, isNew] = secondsPerIteration.try_emplace (run.run_name.function_name, seconds);

            if (! isNew)
                entry->second = std::min (entry->second, seconds);

            // Each repetition contributes its own median, and the printed value is the median of
            // these.
            if (const auto paired = run.counters.find ("ratio"); paired != run.counters.end())
                pairedRatios[run.run_name.function_name].push_back (paired->second.value);
        }
    }

    std::map<std::string, double> secondsPerIteration;
    std::map<std::string, std::vector<double>> pairedRatios;
};

// Takes its argument by value so that sorting leaves the caller's order alone. Needs a non-empty
// vector: {3, 1, 2, 5} sorts to {1, 2, 3, 5}, giving (2 + 3) / 2 = 2.5.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
} // namespace

int runBenchmarksAndPrintRatios (int argc, char** argv, const std::vector<RatioGoal>& goals)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::printf ("\nRatios (time over baseline time, same run):\n");

    for (const auto& goal : goals)
    {
        const auto numerator = reporter.secondsPerIteration.find (goal.numerator);
        const auto denominator = reporter.secondsPerIteration.find (goal.denominator);

        // A goal whose benchmark was filtered out or failed is left out of the printout.
        if (numerator == reporter.secondsPerIteration.end() || denominator == reporter.secondsPerIteration.end())
            continue;

        const auto separate = numerator->second / denominator->second;
        const auto paired = reporter.pairedRatios.find (goal.numerator);
        const auto ratio = paired != reporter.pairedRatios.end() ? median (paired->second) : separate;

        std::printf ("  %-44s / %-28s = %6.3f  (goal <= %.2f: %s)",
                     goal.numerator.c_str(),
                     goal.denominator.c_str(),
                     ratio,
                     goal.maximum,
                     ratio <= goal.maximum ? "met" : "MISSED");

        if (paired != reporter.pairedRatios.end())
            std::printf ("  paired; separate runs %.3f", separate);

        std::printf ("\n");
    }

    return 0;
}

double getCurrentThreadCpuSeconds()
{
    return getThreadCpuSeconds (reinterpret_cast<void*> (pthread_self()));
}

void PairedRatios::add (double measured, double baseline)
{
    // A zero baseline is dropped rather than adding an infinite or undefined ratio.
    if (baseline > 0.0)
        ratios.push_back (measured / baseline);
}

void PairedRatios::report (benchmark::State& state) const
{
    if (! ratios.empty())
        state.counters["ratio"] = median (ratios);
}

double getThreadCpuSeconds (void* threadId)
{
    clockid_t clock {};
    timespec time {};

    // Either call failing yields 0.0.
    if (pthread_getcpuclockid (reinterpret_cast<pthread_t> (threadId), &clock) != 0 || clock_gettime (clock, &time) != 0)
        return 0.0;

    return static_cast<double> (time.tv_sec) + static_cast<double> (time.tv_nsec) * 1.0e-9;
}

} // namespace mk::bench
