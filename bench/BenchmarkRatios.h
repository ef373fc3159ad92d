#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace mk::bench
{

/** A speed goal: the time of one benchmark over the time of another, both measured in this run,
    must not exceed the goal.
*/
struct RatioGoal
{
    std::string numerator;
    std::string denominator;
    double maximum = 1.0;
};

/** Runs the registered benchmarks (command-line options as Google Benchmark's), then prints
    every ratio with its goal. Each benchmark's time is the CPU time of its fastest repetition
    (the manual time of benchmarks that measure it themselves). A benchmark that measured its
    baseline itself, interleaved with its own work (PairedRatios), also has its paired ratio
    printed, the median over its repetitions; that is the one the goal is judged by, since a
    machine whose load changes during the run slows both sides of a pair alike. Returns 0, or 1
    when the options were wrong; a missed goal is printed, not failed: times vary by machine.
*/
int runBenchmarksAndPrintRatios (int argc, char** argv, const std::vector<RatioGoal>& goals);

/** CPU time consumed so far by the given thread (a juce::Thread's getThreadId()), in seconds.
    Work measured on another thread is timed with this, so that a busy machine that preempts
    that thread does not count against it; the ratios then compare CPU time with CPU time.
*/
double getThreadCpuSeconds (void* threadId);

/** CPU time consumed so far by the calling thread, in seconds. */
double getCurrentThreadCpuSeconds();

/** One ratio per iteration, each of a measurement over its baseline measured just before it on
    the same machine state; report() sets the benchmark's "ratio" counter to their median.
*/
class PairedRatios
{
public:
    void add (double measured, double baseline);
    void report (benchmark::State&) const;

private:
    std::vector<double> ratios;
};

} // namespace mk::bench
