// LevelRandom: the level's random source, the 48-bit linear congruential sequence of srand48/lrand48, as a value
// the level's state owns and copies.
#pragma once

#include <cstdint>

namespace kelvo {

class LevelRandom {
public:
    explicit LevelRandom(long seed = 0) { reseed(seed); }

    // As srand48: the high 32 bits of the state are the seed's low 32 bits, the low 16 bits are 0x330E.
    void reseed(long seed) { _state = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL; }

    // As lrand48: the next state's top 31 bits, a non-negative value below 2^31.
    long next() {
        _state = (kMultiplier * _state + kIncrement) & kMask;
        return static_cast<long>(_state >> 17);
    }

    std::uint64_t state() const { return _state; }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 0xBULL;
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;
    std::uint64_t _state = 0;
};

}  // namespace kelvo
