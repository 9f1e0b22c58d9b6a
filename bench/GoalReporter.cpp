// GoalReporter: the console report plus one "figure beside its goal" line per declared goal.
#include "GoalReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kelvo::bench {
namespace {

std::vector<Goal>& goals() {
    static std::vector<Goal> all;
    return all;
}

// Every figure one goal's benchmark measured: one a repetition.
struct Measured {
    const Goal* goal;
    std::vector<double> values;
};

// The middle of the figures (the mean of the middle two for an even count).
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A run's name as a goal gives it: without the warm-up and repetition counts, which say how it was measured, not
// what.
std::string nameOf(const benchmark::BenchmarkReporter::Run& run) {
    benchmark::BenchmarkName name = run.run_name;
    name.min_warmup_time.clear();
    name.repetitions.clear();
    return name.str();
}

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
                if (nameOf(run) == goal.benchmark && counter != run.counters.end()) {
                    figuresOf(goal).push_back(counter->second.value);
                }
            }
        }
    }
    std::vector<Measured> measured;

private:
    std::vector<double>& figuresOf(const Goal& goal) {
        for (Measured& m : measured) {
            if (m.goal == &goal) return m.values;
        }
        return measured.emplace_back(Measured{&goal, {}}).values;
    }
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
    // A benchmark run several times (a repetition count) is judged by its median, so one spell of a loaded machine
    // does not decide the figure; the line says how many runs it is the middle of.
    for (const Measured& m : reporter.measured) {
        const double value = median(m.values);
        const bool met = m.goal->higherIsBetter ? value >= m.goal->target : value <= m.goal->target;
        const std::string figure = m.goal->benchmark + " " + m.goal->counter;
        const int digits = m.goal->target < 10 ? 2 : 0;  // a ratio shows its hundredths
        std::printf("%-40s %16.*f %s %17.*f  %s", figure.c_str(), digits, value,
                    m.goal->higherIsBetter ? ">=" : "<=", digits, m.goal->target, met ? "met" : "MISSED");
        if (m.values.size() > 1) std::printf(" (median of %zu runs)", m.values.size());
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace kelvo::bench
