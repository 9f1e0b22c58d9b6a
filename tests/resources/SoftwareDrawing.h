// Draws the running scene with SDL's software renderer into a 480 × 800 picture, through the window's renderer as
// it is or with every picture handed on as a lone quad, and compares two such pictures pixel by pixel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "sdl2/SdlRenderer.h"
#include "sprig/Director.h"
#include "sprig/Renderer.h"

namespace kelvo::test {

// Hands on only the general calls, so batches and straight rectangle copies reach the renderer as the quads a
// renderer without them would draw one by one.
class EachQuadAlone : public sprig::Renderer {
public:
    explicit EachQuadAlone(sprig::Renderer& inner) : inner_(inner) {}
    void beginFrame(sprig::Color4B clear) override { inner_.beginFrame(clear); }
    void drawTexturedQuad(const sprig::TexturedQuad& quad) override { inner_.drawTexturedQuad(quad); }
    void fillQuad(const sprig::Quad& corners, sprig::Color4B color) override { inner_.fillQuad(corners, color); }
    void endFrame() override { inner_.endFrame(); }

private:
    sprig::Renderer& inner_;
};

// The scene drawn `frames` times in a fresh software renderer on a surface of `format`; the caller frees it.
inline SDL_Surface* drawnInSoftware(Uint32 format, bool eachQuadAlone, int frames = 1) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, format);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        sprig::sdl::SdlRenderer renderer(sdl, {480, 800});
        EachQuadAlone alone(renderer);
        for (int i = 0; i < frames; ++i)
            sprig::Director::getInstance().drawScene(eachQuadAlone ? static_cast<sprig::Renderer&>(alone) : renderer);
    }
    SDL_DestroyRenderer(sdl);
    return surface;
}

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
