// Per-run seeds: every (seed, level, run) gets its own game and bot seeds, so a run plays the same whatever
// order or thread it runs in.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::sim {

struct RunSeeds {
    // The game's random source is seeded from the clock's seconds when a level is built; this is such a second,
    // between 2000 and 2100 so that `kelvo script --clock` can start a level from it.
    std::uint32_t game = 0;
    std::uint64_t bot = 0;  // the bot's own choices (random swaps, ties)
};

RunSeeds runSeeds(std::uint64_t seed, int level, int run);

// The `--clock` value (UTC, "YYYY-MM-DDTHH:MM:SS") whose seconds are gameSeed.
std::string clockFor(std::uint32_t gameSeed);

// A small, fully specified generator for the bot (splitmix64), the same on every platform and library.
class BotRandom {
public:
    explicit BotRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A value in [0, n) for n > 0.
    std::size_t below(std::size_t n);

private:
    std::uint64_t state_;
};

}  // namespace kelvo::sim
