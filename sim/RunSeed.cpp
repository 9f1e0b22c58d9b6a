// Per-run seeds and the bot's generator.
#include "RunSeed.h"

#include <ctime>

namespace kelvo::sim {

namespace {

// Adding the constant first keeps an input of 0 from coming out as 0.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t kYear2000 = 946684800;     // 2000-01-01T00:00:00 UTC
constexpr std::uint64_t kCentury = 3155760000ULL;  // seconds from 2000 to 2100

}  // namespace

// Each value is mixed before the next one joins, so level 3 run 5 and level 5 run 3 do not cancel
// out to one key as a plain xor would. The policy takes no part: on a given level and run every
// policy gets the same seeds.
RunSeeds runSeeds(std::uint64_t seed, int level, int run) {
    const std::uint64_t key = mix(mix(mix(seed) ^ static_cast<std::uint64_t>(level)) ^ static_cast<std::uint64_t>(run));
    RunSeeds s;
    // The largest sum is 4102444799, the last second of 2099, which still fits in 32 bits.
    s.game = static_cast<std::uint32_t>(kYear2000 + key % kCentury);
    s.bot = mix(key ^ 0x5eedb07ULL);
    return s;
}

std::string clockFor(std::uint32_t gameSeed) {
    const std::time_t t = static_cast<std::time_t>(gameSeed);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

std::uint64_t BotRandom::next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// n must not be 0, since the remainder would divide by zero.
std::size_t BotRandom::below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

}  // namespace kelvo::sim
