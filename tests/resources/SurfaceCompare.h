// Compares two 480 × 800 pictures drawn by the software renderer, pixel by pixel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace kelvo::test {

struct SurfaceComparison {
    int lit = 0;        // pixels of the first picture with any colour, to tell an empty drawing from a match
    int different = 0;  // pixels whose first `bytes` bytes differ
};

// `bytes` is 4 to compare whole pixels, 3 to leave out the alpha byte of an RGBA32 surface.
inline SurfaceComparison compareSurfaces(const SDL_Surface& a, const SDL_Surface& b, int bytes) {
    SurfaceComparison result;
    for (int y = 0; y < 800; ++y) {
        const auto* rowA = static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch;
        const auto* rowB = static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch;
        for (int x = 0; x < 480 * 4; x += 4) {
            result.lit += rowA[x] + rowA[x + 1] + rowA[x + 2] > 0;
            result.different += std::memcmp(rowA + x, rowB + x, bytes) != 0;
        }
    }
    return result;
}

}  // namespace kelvo::test
