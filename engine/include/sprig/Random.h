// The engine's own random source (for effects and other decoration); the board keeps its own sequence apart.
#pragma once

#include <cstdint>

namespace sprig {

// The next value of the engine's sequence (never the C library's rand/lrand48 state).
std::uint64_t nextRandom();
// Restarts the sequence; runs start from a fixed seed so that scripted runs repeat exactly.
void seedRandom(std::uint64_t seed);

}  // namespace sprig
