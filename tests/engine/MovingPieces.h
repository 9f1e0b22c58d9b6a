// The canvas tests' moving scene: pictures and fills at random places, sizes, turns and colours, and each drawn as
// the quad it covers, so the tests that compare two canvases frame by frame share one scene.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "sprig/Renderer.h"

namespace canvas_test {

struct Piece {
    float x, y, size, angle;
    sprig::Color4B color;
    bool additive, fill;
};

// count pieces over a 100 x 80 screen, sizes from minSize to minSize + sizeSpan; with someUpright every fourth is
// upright and stays so.
inline std::vector<Piece> randomPieces(std::mt19937& rng, int count, float minSize, float sizeSpan, bool someUpright) {
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        // A braced list is read left to right, so the draws come in the same order on every compiler.
        pieces.push_back({unit(rng) * 100,
                          unit(rng) * 80,
                          minSize + unit(rng) * sizeSpan,
                          someUpright && i % 4 == 0 ? 0 : unit(rng) * 6.3f,
                          {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                           static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())},
                          rng() % 5 == 0,
                          rng() % 7 == 0});
    }
    return pieces;
}

// Draws the piece: a fill of its colour, or `source` of the picture over its quad, tinted and blended as it says.
inline void drawPiece(sprig::Renderer& r, const Piece& p, const sprig::Texture* picture, sprig::Rect source) {
    const float c = std::cos(p.angle) * p.size / 2, s = std::sin(p.angle) * p.size / 2;
    const sprig::Quad q{
        {p.x - c + s, p.y - s - c}, {p.x + c + s, p.y + s - c}, {p.x - c - s, p.y - s + c}, {p.x + c - s, p.y + s + c}};
    if (p.fill) {
        r.fillQuad(q, p.color);
        return;
    }
    sprig::TexturedQuad t;
    t.texture = picture;
    t.source = source;
    t.corners = q;
    t.color = p.color;
    t.blend = p.additive ? sprig::BlendMode::Additive : sprig::BlendMode::Alpha;
    r.drawTexturedQuad(t);
}

}  // namespace canvas_test
