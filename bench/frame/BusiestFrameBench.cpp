// The busiest frame of play: the level's update (one frame, no drawing) during a colour-bomb sweep and during a
// bomb chain with its effects, on one core; beside it, that frame's instructions counted under callgrind.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GoalReporter.h"
#include "LevelRun.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FRAME_BENCH_HAS_CALLGRIND 1
#else
#define FRAME_BENCH_HAS_CALLGRIND 0
#endif

namespace frame_bench {

namespace {

using Clock = std::chrono::steady_clock;

// The slowest frame of one play of the moment, in seconds.
double busiestFrame(Moment moment) {
    setUpMoment(moment);
    double worst = 0;
    Clock::time_point start;
    playMoment(moment, [&](bool before) {
        if (before) {
            start = Clock::now();
        } else {
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        }
    });
    return worst;
}

// Runs this binary once more under callgrind in its counting mode and reads the largest frame's count back.
double instructionsUnderCallgrind(Moment moment) {
#if defined(FRAME_BENCH_VALGRIND)
    const std::string out = "/tmp/kelvo-bench-callgrind-" + std::to_string(::getpid());
    const std::string command = std::string(FRAME_BENCH_VALGRIND) +
                                " --tool=callgrind --combine-dumps=yes --dump-instr=no --callgrind-out-file=" + out +
                                " /proc/" + std::to_string(::getpid()) +
                                "/exe --count-frame-instructions=" + momentName(moment) + " >/dev/null 2>&1";
    double worst = -1;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("totals: ", 0) == 0) worst = std::max(worst, std::strtod(line.c_str() + 8, nullptr));
        }
    }
    std::remove(out.c_str());
    return worst;
#else
    (void)moment;
    return -1;
#endif
}

void BM_BusiestFrame(benchmark::State& state) {
    const auto moment = static_cast<Moment>(state.range(0));
    state.SetLabel(momentName(moment));
    HeadlessGame game;
    busiestFrame(moment);  // warm: the effects' files and pictures are read on their first use in a run
    std::vector<double> plays;
    for (auto _ : state) {
        const double worst = busiestFrame(moment);
        state.SetIterationTime(worst);
        plays.push_back(worst);
    }
    // The median play's slowest frame: one play's worst frame also catches whatever else the machine did then.
    std::sort(plays.begin(), plays.end());
    state.counters["busiest_us"] = plays[plays.size() / 2] * 1e6;
    const double instructions = instructionsUnderCallgrind(moment);
    if (instructions >= 0) state.counters["instructions"] = instructions;
}

BENCHMARK(BM_BusiestFrame)
    ->Arg(static_cast<int>(Moment::ColourBombSweep))
    ->Arg(static_cast<int>(Moment::BombChain))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// 1 % of a 60 Hz frame.
const bool kSweepGoal =
    kelvo::bench::addGoal({"BM_BusiestFrame/0/iterations:20/manual_time", "busiest_us", 167, false});
const bool kChainGoal =
    kelvo::bench::addGoal({"BM_BusiestFrame/1/iterations:20/manual_time", "busiest_us", 167, false});

}  // namespace

// Under callgrind: one warm play, then one counted play whose every frame is a separate part of the profile.
// Does not return.
int countFrameInstructions(const std::string& momentText) {
    const Moment moment = momentText == momentName(Moment::BombChain) ? Moment::BombChain : Moment::ColourBombSweep;
    HeadlessGame game;
    busiestFrame(moment);
    setUpMoment(moment);
    playMoment(moment, [](bool before) {
#if FRAME_BENCH_HAS_CALLGRIND
        if (before) {
            CALLGRIND_ZERO_STATS;
        } else {
            CALLGRIND_DUMP_STATS;
        }
#else
        (void)before;
#endif
    });
    // Leaves at once, so that the profile's last part (what runs after the last frame's dump) stays empty and
    // is no candidate for the largest frame.
#if FRAME_BENCH_HAS_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
    std::_Exit(0);
}

}  // namespace frame_bench
