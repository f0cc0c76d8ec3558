#pragma once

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

    double ratio(const std::string& measured, const std::string& baseline) const
    {
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end() || b->second <= 0)
            return -1;
        return m->second / b->second;
    }

private:
    std::map<std::string, double> times;
};

inline int runWithRatio(int argc, char** argv, const char* measured, const char* baseline,
                        const char* label, double goal)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double r = reporter.ratio(measured, baseline);
    std::printf("\n%s: %.2fx the baseline (goal: at most %.2fx)\n", label, r, goal);
    benchmark::Shutdown();
    return 0;
}
