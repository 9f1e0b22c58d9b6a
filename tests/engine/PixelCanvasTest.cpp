// The browser page's canvas drawn in memory: exact colours, and a canvas redrawn piece by piece equal to a whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "DamageRenderer.h"
#include "MovingPieces.h"
#include "PixelCanvas.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace {

using canvas_test::Piece;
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
    // The retain here is paired with the release in Release's destructor, so a picture the caller
    // doesn't put in its Release list keeps a reference for good.
    sprig::Texture* t = sprig::Texture::create({w, h, bytes, order}, "test");
    t->retain();
    return t;
}

// The pixel's r, g, b as 0xRRGGBB.
std::uint32_t rgbAt(const PixelCanvas& c, int x, int y) {
    // Rows follow one another from the top at four bytes a pixel. Neither x nor y is checked, so
    // both must lie on the canvas.
    const std::uint8_t* p = c.pixels() + (static_cast<std::size_t>(y) * c.width() + x) * 4;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// The picture's source rectangle drawn upright onto canvas pixels [x, x + w) x [y, y + h).
TexturedQuad upright(sprig::Texture* t, float x, float y, float w, float h, Color4B color = {},
                     sprig::BlendMode blend = sprig::BlendMode::Alpha) {
    TexturedQuad q;
    q.texture = t;
    // The source is the full picture, so the scale follows from w and h alone: a 2 x 1 picture
    // with w = 4 spreads each texel over two pixels.
    q.source = {0, 0, static_cast<float>(t->getWidth()), static_cast<float>(t->getHeight())};
    // The bottom pair of corners comes first, then the top pair, with y growing downwards: x = 1,
    // y = 0, w = 2, h = 1 gives (1,1), (3,1), (1,0), (3,0).
    q.corners = {{x, y + h}, {x + w, y + h}, {x, y}, {x + w, y}};
    q.color = color;
    q.blend = blend;
    return q;
}

// The drawing rule applied pixel by pixel, without the canvas's shortcuts: the pixels whose centres lie within the
// quad's rows (its top included, its bottom not) and have u and v in [0, 1) (found as the canvas finds them, from the inverses of u's and v's steps along the row); the row's
// first sample at its own first pixel, in 16.16 texel coordinates of the picture bordered by its edge repeated, then
// stepped by a fixed step a pixel and clamped to the bordered picture; premultiplied texels mixed with 8-bit
// fractions, down the columns first, then across; the tint's factors of 256 and the blend, channel by channel.
void drawByReference(const TexturedQuad& q, const std::vector<std::uint32_t>& rgba, int pw, int ph,
                     const std::vector<PixelRect>& clip, std::vector<std::uint8_t>& canvas, int width, int height) {
    // Division by 255 rounded to nearest in whole numbers, for products of two bytes: 128 * 128 =
    // 16384 gives 64, and 255 * 255 gives exactly 255.
    const auto div255 = [](unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    // Bordered column 0 repeats the first texel, 1 to pw are the picture's own and pw + 1 repeats
    // the last; rows work alike. A sample near an edge thus has a neighbour to mix with.
    const auto texel = [&](int x, int y, int channel) -> unsigned {  // bordered coordinates
        const std::uint32_t c =
            rgba[static_cast<std::size_t>(std::clamp(y - 1, 0, ph - 1) * pw + std::clamp(x - 1, 0, pw - 1))];
        const unsigned a = c & 255;
        // Colours are multiplied by alpha before any mixing, so a clear texel adds no colour to
        // its neighbours. 0xff000080 yields red 255 * 128 / 255 = 128. Alpha itself is returned as
        // it is.
        return channel == 3 ? a : div255(((c >> (24 - 8 * channel)) & 255) * a);
    };
    // Rounds to the nearest 1/65536, so 1.5 becomes 98304. The clamp keeps the conversion to a
    // 64-bit integer in range, as converting a larger double would be undefined; infinities and
    // NaN give 0.
    const auto fixed = [](double v) {
        return std::isfinite(v) ? static_cast<std::int64_t>(std::floor(std::clamp(v, -1e9, 1e9) * 65536 + 0.5)) : 0;
    };
    const double ox = q.corners.tl.x, oy = q.corners.tl.y;
    const double ex = q.corners.tr.x - ox, ey = q.corners.tr.y - oy, fx = q.corners.bl.x - ox, fy = q.corners.bl.y - oy;
    // Solves point = tl + u * e + v * f for u and v. Moving one pixel right adds ua to u and va to
    // v. A quad 4 wide and 1 high, upright at the origin, has ex = 4, fy = 1, so inv and ua are
    // 1/4 and va is 0. The quad must have area, or the determinant divided by here is zero.
    const double inv = 1 / (ex * fy - ey * fx), ua = fy * inv, va = -ey * inv;
    const double sw = q.source.width, sh = q.source.height;
    const std::int64_t ds = fixed(ua * sw), dt = fixed(va * sh);
    // The largest sample still has whole part pw, so its right-hand neighbour pw + 1 is the
    // border. For pw = 2 the limit is 196607, whose whole part is 2.
    const std::int64_t maxS = static_cast<std::int64_t>(pw + 1) * 65536 - 1,
                       maxT = static_cast<std::int64_t>(ph + 1) * 65536 - 1;
    const Color4B k = q.color;
    const bool plain = k.r == 255 && k.g == 255 && k.b == 255 && k.a == 255;
    // Each colour's factor includes the tint's alpha because the texels are premultiplied. Tint
    // 255, 128, 0, 128 gives 129, 65, 0 and 129. A fully white, opaque tint would give 256, which
    // changes nothing, so passing it by as plain yields the same bytes.
    const auto factor = [](unsigned of65025) { return (of65025 * 256u + 32512u) / 65025u; };
    const unsigned factors[4] = {factor(k.r * k.a), factor(k.g * k.a), factor(k.b * k.a), factor(255u * k.a)};
    // Rows whose centres lie within the quad's extent, top included, bottom not, whichever corner is at the top.
    const double top = std::min({oy, oy + ey, oy + fy, oy + ey + fy}),
                 bottom = std::max({oy, oy + ey, oy + fy, oy + ey + fy});
    // Taking half off before rounding up picks rows by their centres: a top of 2.5 starts at row
    // 2, whose centre is 2.5, while a bottom of 4.5 ends before row 4.
    for (int y = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
         y < std::min<double>(height, std::ceil(bottom - 0.5)); ++y) {
        const double py = y + 0.5;
        // These are u and v at x = 0 on this row's centre line, so along the row u = ua * x + ub
        // and v = va * x + vb.
        const double ub = (-ox * fy - (py - oy) * fx) * inv, vb = ((py - oy) * ex + ox * ey) * inv;
        double left = 0.5, right = width + 0.5;
        bool none = false;
        for (const auto& [a, b] : {std::pair{ua, ub}, std::pair{va, vb}}) {
            // A coordinate that doesn't change along the row, such as v in an upright quad, either
            // admits the full row or rules it out; there is no crossing to divide for.
            if (a == 0) {
                none = none || !(b >= 0 && b < 1);
                continue;
            }
            double from = -b * (1 / a), to = from + 1 / a;
            // With a negative step the coordinate reaches 1 before 0 going right, so the two
            // crossings change places.
            if (from > to) std::swap(from, to);
            left = std::max(left, from);
            right = std::min(right, to);
        }
        if (none || !(left < right)) continue;
        // Again the pixels whose centres fall between the bounds: left = 1 and right = 3 give
        // pixels 1 and 2.
        const int x0 = static_cast<int>(std::max(0.0, std::ceil(left - 0.5)));
        const int x1 = static_cast<int>(std::min(static_cast<double>(width), std::ceil(right - 0.5)));
        const double cx = x0 + 0.5;
        // Half a texel comes off to measure from texel centres and one is added for the border,
        // hence + 0.5. A pixel centred on the first texel, at 0.5, gives 1.0: that texel with full
        // weight and no mixing.
        const std::int64_t s0 = fixed(q.source.x + (ua * cx + ub) * sw + 0.5),
                           t0 = fixed(q.source.y + (va * cx + vb) * sh + 0.5);
        for (int x = x0; x < x1; ++x) {
            // The clip is tested after x0 and the first sample are fixed from the quad. A pixel
            // therefore gets the same sample through any clip, which redrawing in pieces relies
            // on, and a pixel inside two rectangles is still blended once.
            if (std::none_of(clip.begin(), clip.end(), [&](const PixelRect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                })) {
                continue;
            }
            const std::int64_t s = std::clamp<std::int64_t>(s0 + ds * (x - x0), 0, maxS);
            const std::int64_t t = std::clamp<std::int64_t>(t0 + dt * (x - x0), 0, maxT);
            const int ix = static_cast<int>(s >> 16), iy = static_cast<int>(t >> 16);
            const unsigned wx = static_cast<unsigned>(s >> 8) & 255, wy = static_cast<unsigned>(t >> 8) & 255;
            unsigned c[4];
            for (int ch = 0; ch < 4; ++ch) {
                // Each shift drops a fraction, so mixing across first, or both ways at once, could
                // differ by one and break the byte-for-byte comparison.
                const unsigned l = (texel(ix, iy, ch) * (256 - wy) + texel(ix, iy + 1, ch) * wy) >> 8;
                const unsigned r = (texel(ix + 1, iy, ch) * (256 - wy) + texel(ix + 1, iy + 1, ch) * wy) >> 8;
                c[ch] = (l * (256 - wx) + r * wx) >> 8;
                if (!plain) c[ch] = (c[ch] * factors[ch] + 128) >> 8;
            }
            std::uint8_t* out = canvas.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // The blend needs the tinted alpha in c[3], so it waits until the loop above has done
            // all four channels. The canvas's own alpha byte stays untouched. Half-clear red over
            // grey 100 gives 128 + 50 = 178 in red and 50 in the others.
            for (int ch = 0; ch < 3; ++ch) {
                out[ch] = static_cast<std::uint8_t>(q.blend == sprig::BlendMode::Additive
                                                        ? std::min(255u, c[ch] + out[ch])
                                                        : c[ch] + div255(out[ch] * (255 - c[3])));
            }
        }
    }
}

// Each test declares this before its canvases and renderers, so it is destroyed after them and the
// pictures outlive whatever may point at them. It also runs when an ASSERT leaves the test early.
// Each entry must hold the reference that picture() took.
struct Release {
    std::vector<sprig::Texture*> pictures;
    ~Release() {
        for (sprig::Texture* t : pictures) t->release();
        sprig::AutoreleasePool::instance().drain();
    }
};

}  // namespace

// Each case starts from a new 4 x 1 canvas cleared to grey and looks at one pixel, so no case
// depends on another.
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
    // In the stretched case pixel 2 samples at 2.5 / 4 * 2 = 1.25 texels, three quarters of the
    // way between the texel centres 0.5 and 1.5: 16 / 4 + 192 * 3 / 4 = 148, or 0x94. In the
    // additive case red 200 + 100 stops at 255, while green is 20 + 100 = 120.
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
        // Channels are compared one by one, since a difference of 1 in red would count as 65536 in
        // the packed word.
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((c.rgb >> shift) & 255), 1)
                << c.what << std::hex << ": 0x" << got;
        }
    }
}

// The green fill covers the white picture within the clip, so white showing anywhere at the end
// means a draw went outside the clip or a quad without area left pixels.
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
    // The clip is opened again before the broken quads, so that a pixel they wrote would show
    // instead of being cut off.
    canvas.clipTo({{0, 0, 8, 8}});
    canvas.draw(broken);
    canvas.draw(upright(white, 3, 3, 0, 5));       // no width
    // At this size adding 5 is lost in float rounding, so the left and right edges coincide as
    // well.
    canvas.draw(upright(white, -1e30f, 3, 5, 5));  // far off the canvas
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool clipped = (x >= 2 && x < 4 && y >= 2 && y < 4) || (x >= 6 && y == 0);
            EXPECT_EQ(rgbAt(canvas, x, y), clipped ? 0x00ff00u : 0u) << x << "," << y;
        }
    }
    const std::vector<PixelRect> drawn = canvas.takeDrawn();
    // The picture and the fill both touch the two clip rectangles, yet each rectangle is expected
    // once. Taking the list also empties it, as the next check shows.
    EXPECT_EQ(drawn.size(), 3u) << "the whole canvas, then the two rectangles (nothing was drawn after)";
    EXPECT_TRUE(canvas.takeDrawn().empty());
}

TEST(PixelCanvas, RedrawnPieceByPieceShowsExactlyTheWholeRedraw) {
    // Turned, scaled, tinted, fading and additive pictures and fills over a background, moved at random: after every
    // frame the canvas the damage renderer redrew in its changed cells equals one drawn whole, pixel for pixel.
    Release keep;
    std::vector<std::uint32_t> star;
    // Every ninth texel is fully clear; the others have alpha 4 * i, from 4 to 248, so no texel of
    // this picture is opaque.
    for (int i = 0; i < 64; ++i) star.push_back(i % 9 == 0 ? 0 : 0xe0c04000u + static_cast<std::uint32_t>(i * 4));
    std::vector<std::uint32_t> ground;
    for (int i = 0; i < 16; ++i) ground.push_back((0x30405000u + static_cast<std::uint32_t>(i) * 0x0a0b0c00u) | 0xff);
    keep.pictures = {picture(8, 8, star), picture(4, 4, ground)};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        PixelCanvas kept, whole;
        // The canvas is 1.5 times the screen's width and 1.375 times its height, so piece edges
        // mostly fall between pixels, where a partial redraw is likeliest to differ.
        kept.resize(150, 110);
        whole.resize(150, 110);
        DamageRenderer damage{kept}, reference{whole};
        damage.setScreenSize({100, 80});
        reference.setScreenSize({100, 80});
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<Piece> pieces = canvas_test::randomPieces(rng, 24, 3, 12, false);
        for (int f = 0; f < 40; ++f) {
            for (Piece& p : pieces) {
                if (rng() % 3 == 0) continue;  // some stay, some move, turn and fade
                p.x += unit(rng) * 3 - 1.5f;
                p.y += unit(rng) * 2 - 1;
                p.angle += unit(rng) * 0.3f;
                // The sum wraps at 256: alpha 250 plus 8 becomes 2, so a piece grows denser and
                // then drops to nearly clear.
                p.color.a = static_cast<std::uint8_t>(p.color.a + rng() % 9);
            }
            for (DamageRenderer* r : {&damage, &reference}) {
                // Without this request the reference would follow the same changed-cell path, and
                // both canvases could share one mistake.
                if (r == &reference) reference.redraw();
                r->beginFrame({20, 10, 5, 255});
                r->drawTexturedQuad(upright(keep.pictures[1], 0, 0, 100, 80));
                for (const Piece& p : pieces) {
                    canvas_test::drawPiece(*r, p, keep.pictures[0], {1, 1, 6, 6});  // within a picture, as in a sheet
                }
                r->endFrame();
            }
            // Stops at the first difference, because the kept canvas carries a wrong pixel into
            // later frames. All four bytes of a pixel count, alpha included.
            ASSERT_EQ(0, std::memcmp(kept.pixels(), whole.pixels(), 150u * 110u * 4u))
                << "seed " << seed << " frame " << f;
        }
        // Were everything repainted in each of the 40 frames, the equality above would say nothing
        // about partial redraws.
        EXPECT_LT(damage.changedScreens(), 40.0) << "only the changed cells were redrawn";
    }
}

TEST(PixelCanvas, DrawsTurnedScaledTintedPicturesAsTheRuleDoesPixelByPixel) {
    // A picture with clear runs (as the effects' stars have between their arms), half-clear and opaque texels, drawn
    // over a varied background by the canvas and by the rule applied pixel by pixel: the same bytes everywhere.
    Release keep;
    constexpr int pw = 12, ph = 10;
    std::vector<std::uint32_t> texels;
    std::mt19937 rng(21);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            // Doubling the distances from the centre keeps them whole. The sum leaves a diamond:
            // row 0 keeps columns 4 to 7, and the extra condition clears column 5 there, so a
            // clear run also lies between visible texels.
            const bool clear = std::abs(2 * x - pw + 1) + std::abs(2 * y - ph + 1) > 12 || (x == 5 && y < 4);
            // Texel (9, 5) lies inside the diamond and is forced opaque, so the picture has one
            // whatever the generator gives.
            const std::uint32_t alpha = x == 9 && y == 5 ? 255 : rng() % 256;
            texels.push_back(clear ? 0 : (static_cast<std::uint32_t>(rng()) & 0xffffff00u) | alpha);
        }
    }
    std::vector<std::uint32_t> ground;
    for (int i = 0; i < 64; ++i) ground.push_back(static_cast<std::uint32_t>(rng()) | 0xff);
    sprig::Texture* star = picture(pw, ph, texels);
    sprig::Texture* background = picture(8, 8, ground);
    keep.pictures = {star, background};
    struct Case {
        const char* what;
        float size, stretch, angle;  // the quad's width in pixels, its height over its width, its turn in radians
        sprig::Rect source;
        Color4B color;
        sprig::BlendMode blend;
        bool opaque = false;  // the opaque 8 x 8 picture instead
    };
    const sprig::Rect whole{0, 0, pw, ph};
    const auto alpha = sprig::BlendMode::Alpha, additive = sprig::BlendMode::Additive;
    // The quarter turn's cosine is about -4e-8, which is lost when added to coordinates of 27 and
    // more, so the edges come out exactly along the axes. The source from -3, 17 wide, passes the
    // 12-texel picture by 3 on the left and 2 on the right.
    const Case cases[] = {
        {"turned and magnified", 37, 0.8f, 0.6f, whole, {}, alpha},
        {"turned, tinted and fading", 29, 1, 2.2f, whole, {250, 120, 30, 140}, alpha},
        {"turned and shrunk to fewer pixels than texels", 7, 1.3f, 4.0f, whole, {90, 200, 255, 255}, alpha},
        {"turned, tinted, additive", 33, 1, 5.1f, whole, {200, 180, 60, 200}, additive},
        {"additive, untinted", 21, 0.6f, 1.1f, whole, {}, additive},
        {"turned a quarter exactly (one coordinate still along the row)", 24, 1, 1.5707964f, whole, {}, alpha},
        {"upright, magnified and tinted", 41, 0.7f, 0, whole, {255, 255, 255, 77}, alpha},
        {"upright, shrunk", 9, 1, 0, whole, {}, alpha},
        {"upright and mirrored", -31, 1, 0, whole, {40, 255, 120, 255}, alpha},
        {"turned and mirrored", -27, 1.2f, 0.9f, whole, {}, alpha},
        {"a source reaching past the picture: clamped to its edge", 40, 1, 0.4f, {-3, -2, pw + 5, ph + 3}, {}, alpha},
        {"upright, a source reaching past the picture", 40, 1, 0, {-3, -2, pw + 5, ph + 3}, {128, 64, 255, 255}, alpha},
        {"part of the picture, as from a sheet", 30, 1, 2.9f, {2, 1, 7, 6}, {255, 90, 90, 220}, alpha},
        {"a long thin sliver", 60, 0.05f, 0.3f, whole, {}, alpha},
        {"upright and opaque, magnified", 45, 0.9f, 0, {0, 0, 8, 8}, {}, alpha, true},
        {"upright and opaque, shrunk", 5, 1, 0, {0, 0, 8, 8}, {}, alpha, true},
        {"turned and opaque", 45, 0.9f, 0.7f, {0, 0, 8, 8}, {}, alpha, true},
    };
    constexpr int width = 96, height = 80;
    // In the second clip the first two rectangles meet at x = 40, so a row may run from one into
    // the next; columns 57 to 69 lie in none, so a row may also be interrupted.
    const std::vector<PixelRect> clips[] = {{{0, 0, width, height}},
                                            {{0, 0, 40, 33}, {40, 0, 17, 80}, {70, 50, 26, 30}}};
    for (const Case& c : cases) {
        for (const std::vector<PixelRect>& clip : clips) {
            for (int shift = 0; shift < 4; ++shift) {
                PixelCanvas canvas;
                canvas.resize(width, height);
                canvas.clipTo({{0, 0, width, height}});
                canvas.draw(upright(background, 0, 0, width, height));
                // The reference starts from a copy of the canvas after the background, so a
                // difference can come only from the quad under test.
                std::vector<std::uint8_t> expected(canvas.pixels(), canvas.pixels() + width * height * 4);
                // Fractions of a pixel move the quad so that its edges and samples fall
                // differently against the pixel centres; shift 3 centres it at (49.11, 39.13).
                const float cx = 48 + shift * 0.37f, cy = 40 - shift * 0.29f;
                const float w = c.size / 2, h = c.size * c.stretch / 2, cos = std::cos(c.angle),
                            sin = std::sin(c.angle);
                const auto at = [&](float x, float y) { return Vec2{cx + x * cos - y * sin, cy + x * sin + y * cos}; };
                // This call supplies the picture, colour and blend; its unit corners and full
                // source are replaced below.
                TexturedQuad q = upright(c.opaque ? background : star, 0, 0, 1, 1, c.color, c.blend);
                q.source = c.source;
                // A negative size makes both halves negative: with -31 and no turn, the tl corner
                // lands 15.5 right of and below the centre.
                q.corners = {at(-w, h), at(w, h), at(-w, -h), at(w, -h)};
                canvas.clipTo(clip);
                canvas.draw(q);
                if (c.opaque) {
                    drawByReference(q, ground, 8, 8, clip, expected, width, height);
                } else {
                    drawByReference(q, texels, pw, ph, clip, expected, width, height);
                }
                int differing = 0, first = -1;
                for (int i = 0; i < width * height * 4; ++i) {
                    if (canvas.pixels()[i] != expected[static_cast<std::size_t>(i)]) {
                        ++differing;
                        // Bytes are counted and the first bad pixel kept, giving one message per
                        // quad. Pixel index 771 on the 96-wide canvas is reported as 3,8.
                        if (first < 0) first = i / 4;
                    }
                }
                EXPECT_EQ(differing, 0) << c.what << ", clip of " << clip.size() << ", shift " << shift << ": first at "
                                        << first % width << "," << first / width;
            }
        }
    }
}
