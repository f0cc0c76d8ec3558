#pragma once

#include "core/system/Memory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Runs the registered benchmarks and prints, for a measured one and its baseline, the ratio of
// their real times per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // The real time per iteration in the benchmark's unit, or -1 when it did not run.
    double time(const std::string& name) const
    {
        const auto found = times.find(name);
        return found == times.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> times;
};

// Prints a figure for the reader, and once more as one tab-separated line starting with
// "figure" for scripts/bench.sh, which gathers them into its table. A ratio of -1 means that
// the figure could not be measured.
inline void reportFigure(const char* label, double measured, double baseline, const char* unit,
                         double goal)
{
    const double ratio = measured > 0 && baseline > 0 ? measured / baseline : -1;
    std::printf("\n%s: %.2fx the baseline (goal: at most %.2fx)\n", label, ratio, goal);
    std::printf("figure\t%s\t%.2f\t%.2f\t%s\t%.3f\t%.2f\n", label, measured, baseline, unit, ratio,
                goal);
    std::fflush(stdout);
}

// Runs the registered benchmarks, then hands their times to `report`, which prints the figures.
template <typename Report> int runAndReport(int argc, char** argv, Report report)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(static_cast<const RatioReporter&>(reporter));
    benchmark::Shutdown();
    return 0;
}

// The program's own code is measured with the allocator set as the program sets it; the
// baselines run in the same process, under the same setting.
inline int runWithRatio(int argc, char** argv, const char* measured, const char* baseline,
                        const char* label, double goal)
{
    Memory::keepLargeBlocks();
    return runAndReport(argc, argv, [&](const RatioReporter& times) {
        reportFigure(label, times.time(measured), times.time(baseline), "ms", goal);
    });
}
