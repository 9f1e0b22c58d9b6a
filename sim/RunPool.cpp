// The thread pool of the simulator: each thread takes the next task index until none is left.
#include "RunPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace kelvo::sim {

std::vector<Task> tasksFor(const std::vector<int>& levels, const std::vector<Policy>& policies, int runs) {
    std::vector<Task> tasks;
    tasks.reserve(levels.size() * policies.size() * static_cast<std::size_t>(std::max(runs, 0)));
    for (const Policy p : policies)
        for (const int level : levels)
            for (int run = 0; run < runs; ++run) tasks.push_back({level, p, run});
    return tasks;
}

std::vector<RunRecord> runAll(const std::vector<Task>& tasks, const GameFactory& factory, std::uint64_t seed, int jobs,
                              const ProgressFunc& progress, int* started) {
    std::vector<RunRecord> results(tasks.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;

    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < tasks.size();) {
            const Task& t = tasks[i];
            RunRecord r = playRun(factory, t.policy, seed, t.level, t.run);
            // Only a stuck run keeps its swaps (they reproduce it); the others would only hold memory.
            if (r.stuck == Stuck::None) {
                r.swaps = {};
                r.swapFrames = {};
            }
            results[i] = std::move(r);
            done.fetch_add(1);
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };

    const int threads = std::clamp(jobs, 1, static_cast<int>(std::max<std::size_t>(tasks.size(), 1)));
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    {
        // Counted before each thread starts, so the wait below cannot miss one that finishes at once.
        std::unique_lock lock(mutex);
        for (int i = 0; i < threads; ++i) {
            try {
                ++running;
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                --running;  // the system gives no more threads: those made so far do the work
                break;
            }
        }
    }
    if (started) *started = std::max<int>(1, static_cast<int>(pool.size()));
    if (pool.empty()) {
        ++running;
        work();
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (progress) progress(done.load(), tasks.size());
        }
    }
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace kelvo::sim
