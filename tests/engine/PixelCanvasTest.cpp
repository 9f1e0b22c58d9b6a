// The browser page's canvas drawn in memory: exact colours, and a canvas redrawn piece by piece equal to a whole one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "DamageRenderer.h"
#include "PixelCanvas.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace {

using sprig::Color4B;
using sprig::Quad;
using sprig::TexturedQuad;
using sprig::Vec2;
using sprig::web::DamageRenderer;
using sprig::web::PixelCanvas;
using sprig::web::PixelRect;

// A picture of w x h pixels given as r, g, b, a words (0xRRGGBBAA), kept alive by the test.
sprig::Texture* picture(int w, int h, const std::vector<std::uint32_t>& rgba,
                        sprig::PixelOrder order = sprig::PixelOrder::Rgba) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t c : rgba) {
        const std::uint8_t r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255, a = c & 255;
        if (order == sprig::PixelOrder::Bgra) {
            bytes.insert(bytes.end(), {b, g, r, a});
        } else {
            bytes.insert(bytes.end(), {r, g, b, a});
        }
    }
    sprig::Texture* t = sprig::Texture::create({w, h, bytes, order}, "test");
    t->retain();
    return t;
}

// The pixel's r, g, b as 0xRRGGBB.
std::uint32_t rgbAt(const PixelCanvas& c, int x, int y) {
    const std::uint8_t* p = c.pixels() + (static_cast<std::size_t>(y) * c.width() + x) * 4;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// The picture's source rectangle drawn upright onto canvas pixels [x, x + w) x [y, y + h).
TexturedQuad upright(sprig::Texture* t, float x, float y, float w, float h, Color4B color = {},
                     sprig::BlendMode blend = sprig::BlendMode::Alpha) {
    TexturedQuad q;
    q.texture = t;
    q.source = {0, 0, static_cast<float>(t->getWidth()), static_cast<float>(t->getHeight())};
    q.corners = {{x, y + h}, {x + w, y + h}, {x, y}, {x + w, y}};
    q.color = color;
    q.blend = blend;
    return q;
}

struct Release {
    std::vector<sprig::Texture*> pictures;
    ~Release() {
        for (sprig::Texture* t : pictures) t->release();
        sprig::AutoreleasePool::instance().drain();
    }
};

}  // namespace

TEST(PixelCanvas, DrawsColoursAsTheDesktopBlendsThem) {
    Release keep;
    sprig::Texture* two = picture(2, 1, {0x102030ff, 0xc0a080ff});
    sprig::Texture* twoBgra = picture(2, 1, {0x102030ff, 0xc0a080ff}, sprig::PixelOrder::Bgra);
    sprig::Texture* white = picture(1, 1, {0xffffffff});
    sprig::Texture* halfRed = picture(1, 1, {0xff000080});
    keep.pictures = {two, twoBgra, white, halfRed};
    const Color4B grey{100, 100, 100, 255};
    struct Case {
        const char* what;
        TexturedQuad quad;
        int x;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {"texel for texel where the picture lies on whole pixels", upright(two, 1, 0, 2, 1), 1, 0x102030},
        {"the second texel", upright(two, 1, 0, 2, 1), 2, 0xc0a080},
        {"pictures decoded b, g, r, a draw the same", upright(twoBgra, 1, 0, 2, 1), 2, 0xc0a080},
        {"outside the quad the clear colour stays", upright(two, 1, 0, 2, 1), 3, 0x646464},
        {"a colour multiplies each channel, its alpha blends", upright(white, 0, 0, 4, 1, {255, 128, 0, 128}), 0,
         0xb27232},  // 128 + 100 * 127 / 255, 128 * 128 / 255 + 50, 0 + 50
        {"a half-clear texel over grey", upright(halfRed, 0, 0, 4, 1), 2, 0xb23232},
        {"additive blending adds and saturates",
         upright(white, 0, 0, 4, 1, {200, 20, 0, 255}, sprig::BlendMode::Additive), 3, 0xff7864},
        {"two texels stretched over four pixels are mixed between", upright(two, 0, 0, 4, 1), 2, 0x94806c},
    };
    for (const Case& c : cases) {
        PixelCanvas canvas;
        canvas.resize(4, 1);
        canvas.clipTo({{0, 0, 4, 1}});
        canvas.clear({{0, 0, 4, 1}}, grey);
        canvas.draw(c.quad);
        // Each channel within 1 of 255 of the exact value (a tint's factors have 8 bits and a half).
        const std::uint32_t got = rgbAt(canvas, c.x, 0);
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.rgb >> shift) & 255), 1)
                << c.what << std::hex << ": 0x" << got;
        }
    }
}

TEST(PixelCanvas, DrawsNothingOutsideTheClipOrForAQuadWithoutArea) {
    Release keep;
    sprig::Texture* white = picture(1, 1, {0xffffffff});
    keep.pictures = {white};
    PixelCanvas canvas;
    canvas.resize(8, 8);
    canvas.clipTo({{0, 0, 8, 8}});
    canvas.clear({{0, 0, 8, 8}}, {0, 0, 0, 255});
    canvas.clipTo({{2, 2, 2, 2}, {6, 0, 2, 1}});
    canvas.draw(upright(white, 0, 0, 8, 8));
    canvas.fill({{0, 8}, {8, 8}, {0, 0}, {8, 0}}, {0, 255, 0, 255});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TexturedQuad broken = upright(white, 0, 0, 8, 8);
    broken.corners.tl = {nan, 0};
    canvas.clipTo({{0, 0, 8, 8}});
    canvas.draw(broken);
    canvas.draw(upright(white, 3, 3, 0, 5));       // no width
    canvas.draw(upright(white, -1e30f, 3, 5, 5));  // far off the canvas
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool clipped = (x >= 2 && x < 4 && y >= 2 && y < 4) || (x >= 6 && y == 0);
            EXPECT_EQ(rgbAt(canvas, x, y), clipped ? 0x00ff00u : 0u) << x << "," << y;
        }
    }
    const std::vector<PixelRect> drawn = canvas.takeDrawn();
    EXPECT_EQ(drawn.size(), 3u) << "the whole canvas, then the two rectangles (nothing was drawn after)";
    EXPECT_TRUE(canvas.takeDrawn().empty());
}

TEST(PixelCanvas, RedrawnPieceByPieceShowsExactlyTheWholeRedraw) {
    // Turned, scaled, tinted, fading and additive pictures and fills over a background, moved at random: after every
    // frame the canvas the damage renderer redrew in its changed cells equals one drawn whole, pixel for pixel.
    Release keep;
    std::vector<std::uint32_t> star;
    for (int i = 0; i < 64; ++i) star.push_back(i % 9 == 0 ? 0 : 0xe0c04000u + static_cast<std::uint32_t>(i * 4));
    std::vector<std::uint32_t> ground;
    for (int i = 0; i < 16; ++i) ground.push_back((0x30405000u + static_cast<std::uint32_t>(i) * 0x0a0b0c00u) | 0xff);
    keep.pictures = {picture(8, 8, star), picture(4, 4, ground)};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        PixelCanvas kept, whole;
        kept.resize(150, 110);
        whole.resize(150, 110);
        DamageRenderer damage{kept}, reference{whole};
        damage.setScreenSize({100, 80});
        reference.setScreenSize({100, 80});
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        struct Piece {
            float x, y, size, angle;
            Color4B color;
            bool additive, fill;
        };
        std::vector<Piece> pieces;
        for (int i = 0; i < 24; ++i) {
            pieces.push_back({unit(rng) * 100,
                              unit(rng) * 80,
                              3 + unit(rng) * 12,
                              unit(rng) * 6.3f,
                              {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                               static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())},
                              rng() % 5 == 0,
                              rng() % 7 == 0});
        }
        for (int f = 0; f < 40; ++f) {
            for (Piece& p : pieces) {
                if (rng() % 3 == 0) continue;  // some stay, some move, turn and fade
                p.x += unit(rng) * 3 - 1.5f;
                p.y += unit(rng) * 2 - 1;
                p.angle += unit(rng) * 0.3f;
                p.color.a = static_cast<std::uint8_t>(p.color.a + rng() % 9);
            }
            for (DamageRenderer* r : {&damage, &reference}) {
                if (r == &reference) reference.redraw();
                r->beginFrame({20, 10, 5, 255});
                r->drawTexturedQuad(upright(keep.pictures[1], 0, 0, 100, 80));
                for (const Piece& p : pieces) {
                    const float c = std::cos(p.angle) * p.size / 2, s = std::sin(p.angle) * p.size / 2;
                    const Quad q{{p.x - c + s, p.y - s - c},
                                 {p.x + c + s, p.y + s - c},
                                 {p.x - c - s, p.y - s + c},
                                 {p.x + c - s, p.y + s + c}};
                    if (p.fill) {
                        r->fillQuad(q, p.color);
                        continue;
                    }
                    TexturedQuad t = upright(keep.pictures[0], 0, 0, 1, 1, p.color,
                                             p.additive ? sprig::BlendMode::Additive : sprig::BlendMode::Alpha);
                    t.source = {1, 1, 6, 6};  // within a picture, as in a sheet of them
                    t.corners = q;
                    r->drawTexturedQuad(t);
                }
                r->endFrame();
            }
            ASSERT_EQ(0, std::memcmp(kept.pixels(), whole.pixels(), 150u * 110u * 4u))
                << "seed " << seed << " frame " << f;
        }
        EXPECT_LT(damage.changedScreens(), 40.0) << "only the changed cells were redrawn";
    }
}
