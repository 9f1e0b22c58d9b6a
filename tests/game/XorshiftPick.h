// A test bot's pick among n choices: xorshift64 from a fixed seed, so a run picks the same on every machine.
#pragma once

#include <cstddef>

struct XorshiftPick {
    unsigned long long state;
    std::size_t operator()(std::size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % n);
    }
};
