// The engine's random sequence: splitmix64 over one process-wide state.
#include "sprig/Random.h"

namespace sprig {

namespace {
std::uint64_t gState = 0x5EED5EED2024ull;
}

std::uint64_t nextRandom() {
    std::uint64_t z = (gState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void seedRandom(std::uint64_t seed) { gState = seed; }

}  // namespace sprig
