// Benchmark of the pure step: a random legal swap with its whole cascade on a full 9 x 9, six-colour board,
// through the level's engine-free play step; and the greedy player's move, every legal swap tried on a copy.
#include "GoalReporter.h"
#include "play/LevelPlay.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace kelvo;

// A level without a map (a full 9 x 9 board of random plain candies in six colours) with moves enough that it
// never ends inside a benchmark.
LevelPlay benchLevel() {
    LevelSetup setup;
    setup.moves = 1 << 30;
    setup.targets = {1 << 30, 1 << 30, 1 << 30};
    setup.seed = 20260305;
    LevelPlay play(setup);
    play.settle();
    return play;
}

// The bot's own random choices, apart from the level's random source.
struct Bot {
    LevelRandom rng{7};
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng.next() % static_cast<long>(n)); }
};

// One swap and its whole cascade: the swap command, then game time runs on until the board is at rest with a
// move to make (after the reshuffle when the cascade left none).
void playSwap(LevelPlay& play, const board::Swap& s) {
    play.swap(play.now(), s.first, s.second);
    play.settle();
}

// A random valid swap and its cascade; false when the board had none (time then runs on to the reshuffle).
// The bot knows every legal swap as the two masks of the set (the level's own, which the swap then asks) and
// picks one by its place in the list.
bool playRandomMove(LevelPlay& play, Bot& bot) {
    const board::SwapSet swaps = play.legalSwapSet();
    if (swaps.empty()) {
        play.advance(play.now() + 1.0);
        play.settle();
        return false;
    }
    playSwap(play, swaps.nth(static_cast<int>(bot.pick(static_cast<std::size_t>(swaps.size())))));
    return true;
}

// The greedy player's move: every valid swap tried on a copy of the level (the level's own trial, which a bot's
// makes too), the one that scores most played. Returns the number of swaps tried.
// The swaps come in legalSwaps' order from the level's own set, which each trial's copy carries.
std::size_t playGreedyMove(LevelPlay& play) {
    const board::SwapSet swaps = play.legalSwapSet();
    const int n = swaps.size();
    if (n == 0) {
        play.advance(play.now() + 1.0);
        play.settle();
        return 0;
    }
    board::Swap best{};
    int bestScore = -1;
    swaps.forEach([&](const board::Swap& s) {
        const int score = play.trialScore(s.first, s.second);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    });
    playSwap(play, best);
    return static_cast<std::size_t>(n);
}

// Random moves, with the events the board view draws from (the game's own use) or without them (a bot's).
void BM_SwapWithCascade(benchmark::State& state) {
    LevelPlay play = benchLevel();
    play.setRecordEvents(state.range(0) != 0);
    Bot bot;
    std::int64_t moves = 0;
    for (auto _ : state) {
        moves += playRandomMove(play, bot) ? 1 : 0;
    }
    benchmark::DoNotOptimize(play.score());
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwapWithCascade)
    ->ArgName("events")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->MinWarmUpTime(0.2)
    ->Repetitions(5);

void BM_GreedyMove(benchmark::State& state) {
    LevelPlay play = benchLevel();
    play.setRecordEvents(false);
    std::int64_t moves = 0;
    std::int64_t tried = 0;
    for (auto _ : state) {
        const std::size_t n = playGreedyMove(play);
        tried += static_cast<std::int64_t>(n);
        moves += n > 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(play.score());
    state.counters["greedy moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["swaps tried/s"] = benchmark::Counter(static_cast<double>(tried), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyMove)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.2)->Repetitions(5);

// A random move with events at least 600,000 a second, without (as a bot plays) 1,000,000, a greedy move 150,000,
// each the median of five runs after a fifth of a second's warm-up (a shared machine's speed drifts within seconds);
// scripts/bench.sh adds the instructions a move takes without events under callgrind (goal: at most 5,000).
const bool kGoals = kelvo::bench::addGoal({"BM_SwapWithCascade/events:1", "moves/s", 600000, true}) &&
                    kelvo::bench::addGoal({"BM_SwapWithCascade/events:0", "moves/s", 1000000, true}) &&
                    kelvo::bench::addGoal({"BM_GreedyMove", "greedy moves/s", 150000, true});

}  // namespace

// `rules_bench --moves=N [--no-events]` plays N random moves (events recorded unless --no-events),
// `--greedy-moves=N` N greedy ones, outside the
// benchmark loop, and prints the score, the game time and a digest of the final board: instruction counts per
// move under callgrind, and a check that two builds of the rules play identically. Any other arguments go to
// Google Benchmark.
int main(int argc, char** argv) {
    // `--no-events` after the count plays the random moves without recording events, as a bot does.
    const bool noEvents = argc == 3 && std::strcmp(argv[2], "--no-events") == 0;
    const bool counted = argc == 2 || noEvents;
    const bool greedy = counted && std::strncmp(argv[1], "--greedy-moves=", 15) == 0;
    if (greedy || (counted && std::strncmp(argv[1], "--moves=", 8) == 0)) {
        const char* count = std::strchr(argv[1], '=') + 1;
        char* end = nullptr;
        const long n = std::strtol(count, &end, 10);
        if (end == count || *end != '\0' || n < 0 || n > 100'000'000) {
            std::fprintf(stderr, "rules_bench: %.*s takes a count from 0 to 100000000\n",
                         static_cast<int>(count - 1 - argv[1]), argv[1]);
            return 2;
        }
        LevelPlay play = benchLevel();
        Bot bot;
        if (greedy || noEvents) {
            play.setRecordEvents(false);
        }
        for (long i = 0; i < n; ++i) {
            if (greedy) {
                playGreedyMove(play);
            } else {
                playRandomMove(play, bot);
            }
        }
        std::uint64_t digest = 1469598103934665603ULL;
        for (const auto& column : play.board().candy) {
            for (int v : column) {
                digest = (digest ^ static_cast<std::uint32_t>(v)) * 1099511628211ULL;
            }
        }
        std::printf("%ld moves, score %d, game time %.3f s, reshuffles %d, board digest %016llx\n", n, play.score(),
                    play.now(), play.reshuffles(), static_cast<unsigned long long>(digest));
        return 0;
    }
    return kelvo::bench::runBenchmarks(argc, argv);
}
