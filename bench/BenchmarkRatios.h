#pragma once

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
    (the manual time of benchmarks that measure it themselves). Returns 0, or 1
    when the options were wrong; a missed goal is printed, not failed: times vary by machine.
*/
int runBenchmarksAndPrintRatios (int argc, char** argv, const std::vector<RatioGoal>& goals);

/** CPU time consumed so far by the given thread (a juce::Thread's getThreadId()), in seconds.
    Work measured on another thread is timed with this, so that a busy machine that preempts
    that thread does not count against it; the ratios then compare CPU time with CPU time.
*/
double getThreadCpuSeconds (void* threadId);

} // namespace mk::bench
