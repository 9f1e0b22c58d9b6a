// GoalReporter: runs the registered benchmarks and prints each measured figure beside the goal it must meet.
#pragma once

#include <string>

namespace kelvo::bench {

// A figure a benchmark reports as a user counter (e.g. "moves/s") and the value it must reach or stay under.
struct Goal {
    std::string benchmark;  // the benchmark's name as registered, without its warm-up and repetitions
    std::string counter;    // the counter holding the figure
    double target = 0;
    bool higherIsBetter = true;
};

// Declares a goal; call before runBenchmarks (a static initialiser in the benchmark's file is fine).
bool addGoal(Goal goal);

// Runs the benchmarks selected on the command line with the console report, then one line per goal that
// ran: the figure, the goal and whether it is met. Returns the process status (2 on a bad command line).
// A missed goal is reported, not failed: figures depend on the machine and its load.
// A benchmark repeated (Repetitions, --benchmark_repetitions) is judged by the median of its runs.
int runBenchmarks(int argc, char** argv);

}  // namespace kelvo::bench
