// Plays every (level, policy, run) of a simulation on a pool of threads; the results come back in task order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "PlayRun.h"

namespace kelvo::sim {

struct Task {
    int level = 0;
    Policy policy = Policy::Greedy;
    int run = 0;
};

std::vector<Task> tasksFor(const std::vector<int>& levels, const std::vector<Policy>& policies, int runs);

// Called now and then on the calling thread with the runs finished so far.
using ProgressFunc = std::function<void(std::size_t done, std::size_t total)>;

// Runs the tasks on up to `jobs` threads; when the system gives fewer, on those it gives (the calling thread at
// the least). `started`, when given, is set to the threads that ran. The factory is called from every thread at
// once.
std::vector<RunRecord> runAll(const std::vector<Task>& tasks, const GameFactory& factory, std::uint64_t seed, int jobs,
                              const ProgressFunc& progress = {}, int* started = nullptr);

}  // namespace kelvo::sim
