// GoalReporter: the console report plus one "figure beside its goal" line per declared goal.
#include "GoalReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace kelvo::bench {
namespace {

std::vector<Goal>& goals() {
    static std::vector<Goal> all;
    return all;
}

struct Measured {
    const Goal* goal;
    double value;
};

class GoalConsoleReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            for (const Goal& goal : goals()) {
                const auto counter = run.counters.find(goal.counter);
                if (run.benchmark_name() == goal.benchmark && counter != run.counters.end()) {
                    measured.push_back({&goal, counter->second.value});
                }
            }
        }
    }

    std::vector<Measured> measured;
};

}  // namespace

bool addGoal(Goal goal) {
    goals().push_back(std::move(goal));
    return true;
}

int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    GoalConsoleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.measured.empty()) {
        std::printf("\n%-40s %16s %20s  %s\n", "figure", "measured", "goal", "");
    }
    for (const Measured& m : reporter.measured) {
        const bool met = m.goal->higherIsBetter ? m.value >= m.goal->target : m.value <= m.goal->target;
        const std::string figure = m.goal->benchmark + " " + m.goal->counter;
        const int digits = m.goal->target < 10 ? 2 : 0;  // a ratio shows its hundredths
        std::printf("%-40s %16.*f %s %17.*f  %s\n", figure.c_str(), digits, m.value,
                    m.goal->higherIsBetter ? ">=" : "<=", digits, m.goal->target, met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace kelvo::bench
