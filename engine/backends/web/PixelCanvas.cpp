// The kept canvas drawn in memory: quads sampled, tinted and blended pixel by pixel.
#include "PixelCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "sprig/Texture.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace sprig::web {

namespace {

// A picture's premultiplied copy, with a border of one texel on each side repeating its edge, so that sampling
// next to an edge reads the edge (as a picture clamped to its edge is sampled) without a test per pixel.
struct Picture {
    int width = 0, height = 0;  // the picture's own
    std::vector<std::uint32_t> texels;
    std::uint32_t at(int x, int y) const { return texels[static_cast<std::size_t>(y * (width + 2) + x)]; }
};

std::uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

// x / 255, rounded, for x up to 255 * 255.
unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

Picture* makePicture(const Texture* texture) {
    const std::uint8_t* pixels = texture->pixels();
    if (pixels == nullptr) return nullptr;
    const int w = texture->getWidth(), h = texture->getHeight();
    const bool bgra = texture->getImage().order == PixelOrder::Bgra;
    auto* p = new Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>((w + 2) * (h + 2)))};
    for (int y = 0; y < h + 2; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < w + 2; ++x) {
            const std::uint8_t* s = pixels + (static_cast<std::size_t>(sy) * w + std::clamp(x - 1, 0, w - 1)) * 4;
            const unsigned a = s[3];
            const unsigned r = div255(s[bgra ? 2 : 0] * a), g = div255(s[1] * a), b = div255(s[bgra ? 0 : 2] * a);
            p->texels[static_cast<std::size_t>(y * (w + 2) + x)] = pack(r, g, b, a);
        }
    }
    return p;
}

// The picture's premultiplied copy, made when first drawn; null for a picture without pixels (one that cannot be
// decoded has been named in the log already), which draws nothing.
const Picture* pictureOf(const Texture* texture) {
    if (texture->getBackendData() != nullptr) return static_cast<const Picture*>(texture->getBackendData());
    Picture* p = makePicture(texture);
    // The backend slot is the engine's cache for device copies; it is not part of the picture's value, and neither
    // are the decoded pixels, which the copy now holds (a picture file decodes again if asked).
    auto* mutableTexture = const_cast<Texture*>(texture);
    if (p == nullptr) {
        static Picture empty;
        mutableTexture->setBackendData(&empty, [](void*) {});
        return &empty;
    }
    mutableTexture->setBackendData(p, [](void* data) { delete static_cast<Picture*>(data); });
    mutableTexture->releasePixels();
    return p;
}

// A quantity linear along a row of pixels, value = a * x + b at a pixel centre x, that must lie within [lo, hi).
struct Bound {
    double a, b, lo, hi;
};

// The columns [x0, x1) of a row whose pixel centres meet every bound; false when there are none.
bool rowSpan(const Bound* bounds, int n, int width, int& x0, int& x1) {
    double left = 0.5, right = width + 0.5;  // pixel centres
    for (int i = 0; i < n; ++i) {
        const Bound& q = bounds[i];
        if (q.a == 0) {
            if (!(q.b >= q.lo && q.b < q.hi)) return false;
            continue;
        }
        double p = (q.lo - q.b) / q.a, r = (q.hi - q.b) / q.a;
        if (p > r) std::swap(p, r);
        left = std::max(left, p);
        right = std::min(right, r);
    }
    if (!(left < right)) return false;
    x0 = static_cast<int>(std::max(0.0, std::ceil(left - 0.5)));
    x1 = static_cast<int>(std::min(static_cast<double>(width), std::ceil(right - 0.5)));
    return x0 < x1;
}

// Narrows [left, right) to the x where a * x + b lies in [0, 1), given inverse = 1 / a (a != 0); false when no x
// does.
bool narrow(double a, double b, double inverse, double& left, double& right) {
    if (a == 0) return b >= 0 && b < 1;
    double p = -b * inverse, r = p + inverse;
    if (p > r) std::swap(p, r);
    left = std::max(left, p);
    right = std::min(right, r);
    return true;
}

// Each of a pixel's bytes scaled by f / 255.
std::uint32_t scaled(std::uint32_t c, unsigned f) {
    std::uint32_t rb = (c & 0xff00ffu) * f + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ga = ((c >> 8) & 0xff00ffu) * f + 0x800080u;
    ga = (ga + ((ga >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ga;
}

// A premultiplied pixel over an opaque one.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    return (src + scaled(dst, 255 - (src >> 24))) | 0xff000000u;
}
// A pixel's four channels, or two pixels' eight, as 16-bit lanes: the rows' arithmetic works on them eight at a time
// (SIMD where the compiler has it: SSE2 on the desktop, WebAssembly's 128-bit SIMD in the page). No lane ever holds
// more than 255 * 256.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

// Two neighbouring pixels read from memory (one load widened to lanes).
Lanes lanesOf(const std::uint32_t* two) {
    Bytes b;
    std::memcpy(&b, two, sizeof b);
    return __builtin_convertvector(b, Lanes);
}
Lanes lanesOf(std::uint64_t two) {
    Bytes b;
    std::memcpy(&b, &two, sizeof b);
    return __builtin_convertvector(b, Lanes);
}
// The lanes (each at most 255) as two pixels' bytes in one word.
std::uint64_t wordOf(Lanes v) {
#ifdef __wasm_simd128__
    v128_t w;
    std::memcpy(&w, &v, sizeof w);
    return static_cast<std::uint64_t>(wasm_i64x2_extract_lane(wasm_u8x16_narrow_i16x8(w, w), 0));
#else
    const Bytes b = __builtin_convertvector(v, Bytes);
    std::uint64_t two = 0;
    std::memcpy(&two, &b, sizeof two);
    return two;
#endif
}
// The first pixel of the lanes (each at most 255).
std::uint32_t pixelOf(Lanes v) { return static_cast<std::uint32_t>(wordOf(v)); }
Lanes splat(unsigned f) { return Lanes{} + static_cast<std::uint16_t>(f); }
// Lane by lane, f / 256 of the way from a to b: (a (256 - f) + b f) / 256 rounded down, as a 256 + (b - a) f, whose
// true value fits a lane, so that the product of a difference that wraps below 0 still comes out right.
Lanes lerp(Lanes a, Lanes b, Lanes f) { return ((a << 8) + (b - a) * f) >> 8; }
// The second pixel's lanes mixed into the first's.
Lanes across(Lanes v, Lanes f) { return lerp(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 4, 5, 6, 7), f); }

// A draw's colour as factors of 256 on each premultiplied channel: the colour times the opacity for r, g, b, the
// opacity for a (so a tinted channel is within 1 of 255 of the exact product).
struct Tint {
    Lanes factors;
    bool plain;
    explicit Tint(Color4B c) : plain(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
        const auto f = [](unsigned of65025) { return static_cast<std::uint16_t>((of65025 * 256u + 32512u) / 65025u); };
        const std::uint16_t r = f(c.r * c.a), g = f(c.g * c.a), b = f(c.b * c.a), a = f(255u * c.a);
        factors = Lanes{r, g, b, a, r, g, b, a};
    }
    Lanes apply(Lanes c) const { return (c * factors + 128) >> 8; }
};

// Samples' lanes (premultiplied, one pixel or two) tinted, then blended over (or added to) the opaque pixels below.
// A clear sample leaves its pixel as it was.
template <bool Tinted, bool Additive>
Lanes blendedLanes(Lanes c, const Tint& tint, Lanes below) {
    if constexpr (Tinted) c = tint.apply(c);
    if constexpr (Additive) {
        const Lanes sum = c + below;
        return (sum | (0 - (sum >> 8))) & 255;  // saturated at 255
    } else {
        const Lanes alpha = __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7);
        Lanes x = below * (255 - alpha) + 128;
        x = (x + (x >> 8)) >> 8;  // below * (255 - alpha) / 255, rounded
        return c + x;
    }
}
template <bool Tinted, bool Additive>
std::uint32_t blended(Lanes c, const Tint& tint, std::uint32_t below) {
    return pixelOf(blendedLanes<Tinted, Additive>(c, tint, lanesOf(std::uint64_t{below}))) | 0xff000000u;
}

// A row's texel coordinate at each step: clamped to the picture's edge where the row reaches past it, stepped in 32
// bits (wrapping only past its last pixel) where it does not.
template <bool Clamped>
struct Coordinate {
    std::int64_t at, step, most;
    std::int32_t now() const { return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, most)); }
    void next() { at += step; }
};
template <>
struct Coordinate<false> {
    std::uint32_t at, step;
    Coordinate(std::int64_t from, std::int64_t by, std::int64_t)
        : at(static_cast<std::uint32_t>(from)), step(static_cast<std::uint32_t>(by)) {}
    std::int32_t now() const { return static_cast<std::int32_t>(at); }
    void next() { at += step; }
};

// One row of a textured draw: the pixels [0, count) of `out`, sampled from s, t (texel coordinates of the bordered
// copy, 16.16, less half a texel) stepping by ds, dt a pixel.
template <bool Tinted, bool Additive, bool Clamped>
void drawRow(const Picture& p, const Tint& tint, std::uint32_t* out, int count, Coordinate<Clamped> s,
             Coordinate<Clamped> t, bool upright) {
    const int stride = p.width + 2;
    const std::uint32_t* texels = p.texels.data();
    if (upright) {
        // An upright row reads two rows of texels: each pair of columns is mixed down once, for all the pixels
        // that sample it (a magnified picture samples each several times).
        const std::int32_t ct = t.now();
        const std::uint32_t* top = texels + (ct >> 16) * stride;
        const Lanes fy = splat(static_cast<unsigned>(ct >> 8) & 255);
        int last = -1;
        Lanes columns{};
        const auto column = [&](std::int32_t cs) {
            const int ix = cs >> 16;
            if (ix != last) {
                last = ix;
                columns = lerp(lanesOf(top + ix), lanesOf(top + ix + stride), fy);
            }
            return columns;
        };
        // Two pixels at a time, as the turned rows below.
        int i = 0;
        for (; i + 1 < count; i += 2) {
            const std::int32_t sa = s.now();
            s.next();
            const std::int32_t sb = s.now();
            s.next();
            const Lanes a = column(sa), b = column(sb);
            const Lanes left = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
            const Lanes right = __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
            const Lanes fs =
                __builtin_shufflevector(splat(static_cast<unsigned>(sa >> 8) & 255),
                                        splat(static_cast<unsigned>(sb >> 8) & 255), 0, 1, 2, 3, 8, 9, 10, 11);
            const Lanes c = lerp(left, right, fs);
            // Sprites' clear margins and opaque insides come in runs, so these tests are mostly guessed right.
            if ((c[3] | c[7]) == 0) continue;  // both clear: nothing to blend
            std::uint64_t two = 0;
            if (!Tinted && !Additive && (c[3] & c[7]) == 255) {
                two = wordOf(c);  // both opaque: they replace the pixels below
            } else {
                two = wordOf(blendedLanes<Tinted, Additive>(c, tint, lanesOf(out + i)));
            }
            std::memcpy(out + i, &two, sizeof two);
        }
        for (; i < count; ++i, s.next()) {
            const std::int32_t cs = s.now();
            const Lanes c = across(column(cs), splat(static_cast<unsigned>(cs >> 8) & 255));
            out[i] = blended<Tinted, Additive>(c, tint, out[i]);
        }
        return;
    }
    // Two pixels at a time: each sampled on its own, both tinted and blended together (what each gets is what it
    // would get alone).
    const auto texelsAt = [&](std::int32_t cs, std::int32_t ct, std::uint64_t& top, std::uint64_t& bottom) {
        const std::uint32_t* row = texels + (ct >> 16) * stride + (cs >> 16);
        std::memcpy(&top, row, sizeof top);
        std::memcpy(&bottom, row + stride, sizeof bottom);
    };
    const auto fraction = [](std::int32_t c) { return splat(static_cast<unsigned>(c >> 8) & 255); };
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const std::int32_t sa = s.now(), ta = t.now();
        s.next();
        t.next();
        const std::int32_t sb = s.now(), tb = t.now();
        s.next();
        t.next();
        const std::uint32_t* rowA = texels + (ta >> 16) * stride + (sa >> 16);
        const std::uint32_t* rowB = texels + (tb >> 16) * stride + (sb >> 16);
        // Clear texels are mixed and blended like any (leaving their pixels as they are), untested: a test of the
        // four would have the page's compiler read them as words and widen them by shuffles, and a test of the mix
        // is guessed wrong often enough to cost more than the blends it saves.
        const Lanes a = lerp(lanesOf(rowA), lanesOf(rowA + stride), fraction(ta));
        const Lanes b = lerp(lanesOf(rowB), lanesOf(rowB + stride), fraction(tb));
        const Lanes left = __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
        const Lanes right = __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
        const Lanes c =
            lerp(left, right, __builtin_shufflevector(fraction(sa), fraction(sb), 0, 1, 2, 3, 8, 9, 10, 11));
        // Over opaque pixels the blend leaves each alpha at 255.
        const std::uint64_t two = wordOf(blendedLanes<Tinted, Additive>(c, tint, lanesOf(out + i)));
        std::memcpy(out + i, &two, sizeof two);
    }
    for (; i < count; ++i, s.next(), t.next()) {
        const std::int32_t cs = s.now(), ct = t.now();
        std::uint64_t top = 0, bottom = 0;
        texelsAt(cs, ct, top, bottom);
        if ((top | bottom) == 0) continue;  // clear all round: nothing to blend
        const Lanes c = across(lerp(lanesOf(top), lanesOf(bottom), fraction(ct)), fraction(cs));
        out[i] = blended<Tinted, Additive>(c, tint, out[i]);
    }
}

template <bool Tinted, bool Additive>
void drawRow(const Picture& p, const Tint& tint, std::uint32_t* out, int count, std::int64_t s, std::int64_t t,
             std::int64_t ds, std::int64_t dt) {
    const std::int64_t maxS = static_cast<std::int64_t>(p.width + 1) * 65536 - 1;
    const std::int64_t maxT = static_cast<std::int64_t>(p.height + 1) * 65536 - 1;
    // The coordinates are linear along the row: within the picture at both ends, within it all along.
    const std::int64_t lastS = s + ds * (count - 1), lastT = t + dt * (count - 1);
    const bool inside =
        std::min(s, lastS) >= 0 && std::max(s, lastS) <= maxS && std::min(t, lastT) >= 0 && std::max(t, lastT) <= maxT;
    if (inside) {
        drawRow<Tinted, Additive, false>(p, tint, out, count, {s, ds, maxS}, {t, dt, maxT}, dt == 0);
    } else {
        drawRow<Tinted, Additive, true>(p, tint, out, count, {s, ds, maxS}, {t, dt, maxT}, dt == 0);
    }
}

// Whether a drawn quad's parallelogram tl, tr, bl has an area to draw on (as draw() finds it).
bool hasArea(const Quad& c) {
    const double ox = c.tl.x, oy = c.tl.y;
    const double ex = c.tr.x - ox, ey = c.tr.y - oy, fx = c.bl.x - ox, fy = c.bl.y - oy;
    const double det = ex * fy - ey * fx;
    return std::isfinite(det) && std::fabs(det) >= 1e-9;
}
// Whether a filled quad's ring tl, tr, br, bl has an area (as fill() finds it).
bool ringHasArea(const Quad& c) {
    const Vec2 ring[4] = {c.tl, c.tr, c.br, c.bl};
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % 4];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::isfinite(area) && area != 0;
}

// The rows [y0, y1) a quad's pixel centres may lie on (all of them for corners that are not finite).
void rowsOf(const Quad& c, int& y0, int& y1) {
    const float top = std::min({c.bl.y, c.br.y, c.tl.y, c.tr.y}), bottom = std::max({c.bl.y, c.br.y, c.tl.y, c.tr.y});
    y0 = std::isfinite(top) ? static_cast<int>(std::clamp(std::floor(top), -1e9f, 1e9f)) : INT_MIN;
    y1 = std::isfinite(bottom) ? static_cast<int>(std::clamp(std::ceil(bottom), -1e9f, 1e9f)) + 1 : INT_MAX;
}

}  // namespace

void PixelCanvas::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    canvas_.assign(n, 0xff000000u);
    layer_.assign(n, 0xff000000u);
    drawn_.clear();
    clip_.clear();
    clearRecorded();  // drawn for the old size
}

void PixelCanvas::size(int& width, int& height) {
    width = width_;
    height = height_;
}

std::vector<std::uint32_t>& PixelCanvas::target() {
    if (toLayer_) return layer_;
    if (!clipDrawn_) {
        drawn_.insert(drawn_.end(), clip_.begin(), clip_.end());
        clipDrawn_ = true;
    }
    return canvas_;
}

std::vector<PixelRect> PixelCanvas::takeDrawn() {
    std::vector<PixelRect> out;
    out.swap(drawn_);
    clipDrawn_ = false;
    return out;
}

void PixelCanvas::clipTo(const std::vector<PixelRect>& rects) {
    clip_.clear();
    for (PixelRect r : rects) {
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
        if (x0 < x1 && y0 < y1) clip_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    clipDrawn_ = false;
    if (recording_) record(Op(Op::Clip), &clip_);
}

void PixelCanvas::record(Op op, const std::vector<PixelRect>* rects) {
    if (ops_.empty()) {
        // The list starts from the clip and the target its first call finds.
        Op clip(Op::Clip), layer(Op::ToLayer);
        clip.count = static_cast<std::uint32_t>(clip_.size());
        opRects_.assign(clip_.begin(), clip_.end());
        layer.on = toLayer_;
        ops_.push_back(clip);
        ops_.push_back(layer);
    }
    if (rects != nullptr) {
        op.rects = static_cast<std::uint32_t>(opRects_.size());
        op.count = static_cast<std::uint32_t>(rects->size());
        opRects_.insert(opRects_.end(), rects->begin(), rects->end());
    }
    ops_.push_back(op);
}

void PixelCanvas::clearRecorded() {
    ops_.clear();
    opRects_.clear();
}

void PixelCanvas::recordedRows(int& y0, int& y1) const {
    // Every call draws within the clip: the rows of the clips the list sets are all it can reach.
    y0 = height_;
    y1 = 0;
    for (const Op& op : ops_) {
        if (op.kind != Op::Clip) continue;
        for (std::uint32_t i = op.rects; i < op.rects + op.count; ++i) {
            y0 = std::min(y0, opRects_[i].y);
            y1 = std::max(y1, opRects_[i].y + opRects_[i].height);
        }
    }
    if (y0 >= y1) y0 = y1 = 0;
}

void PixelCanvas::drawRecorded(int y0, int y1) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_);
    if (y0 >= y1) return;
    std::vector<PixelRect> clip, rects;  // the clip within the rows, an op's rectangles
    clip.reserve(opRects_.size());
    const auto rectsOf = [&](const Op& op) -> const std::vector<PixelRect>& {
        rects.assign(opRects_.begin() + op.rects, opRects_.begin() + op.rects + op.count);
        return rects;
    };
    std::uint32_t* out = canvas_.data();
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Clip:
            clip.clear();
            for (std::uint32_t i = op.rects; i < op.rects + op.count; ++i) {
                const PixelRect& r = opRects_[i];
                const int top = std::max(r.y, y0), bottom = std::min(r.y + r.height, y1);
                if (top < bottom) clip.push_back({r.x, top, r.width, bottom - top});
            }
            break;
        case Op::ToLayer:
            out = op.on ? layer_.data() : canvas_.data();
            break;
        case Op::Clear:
            clearIn(rectsOf(op), op.quad.color, out, clip);
            break;
        case Op::CopyLayer:
            copyLayerIn(rectsOf(op), out, clip);
            break;
        case Op::Draw:
            if (op.y1 > y0 && op.y0 < y1 && !clip.empty()) drawIn(op.quad, out, clip);
            break;
        case Op::Fill:
            if (op.y1 > y0 && op.y0 < y1 && !clip.empty()) fillIn(op.quad.corners, op.quad.color, out, clip);
            break;
        }
    }
}

void PixelCanvas::clear(const std::vector<PixelRect>& rects, Color4B color) {
    std::vector<std::uint32_t>& out = target();
    if (recording_) {
        Op op(Op::Clear);
        op.quad.color = color;
        record(op, &rects);
        return;
    }
    clearIn(rects, color, out.data(), clip_);
}

void PixelCanvas::clearIn(const std::vector<PixelRect>& rects, Color4B color, std::uint32_t* out,
                          const std::vector<PixelRect>& clip) const {
    const std::uint32_t c = pack(color.r, color.g, color.b, 255);
    for (const PixelRect& r : rects) {
        for (const PixelRect& k : clip) {
            const int x0 = std::max(r.x, k.x), x1 = std::min(r.x + r.width, k.x + k.width);
            const int y0 = std::max(r.y, k.y), y1 = std::min(r.y + r.height, k.y + k.height);
            for (int y = y0; y < y1; ++y) {
                std::fill_n(out + static_cast<std::ptrdiff_t>(y * width_ + x0), std::max(0, x1 - x0), c);
            }
        }
    }
}

void PixelCanvas::drawToLayer(bool on) {
    toLayer_ = on;
    if (recording_) {
        Op op(Op::ToLayer);
        op.on = on;
        record(op);
    }
}

void PixelCanvas::copyLayer(const std::vector<PixelRect>& rects) {
    std::vector<std::uint32_t>& out = target();
    if (recording_) {
        record(Op(Op::CopyLayer), &rects);
        return;
    }
    copyLayerIn(rects, out.data(), clip_);
}

void PixelCanvas::copyLayerIn(const std::vector<PixelRect>& rects, std::uint32_t* out,
                              const std::vector<PixelRect>& clip) const {
    for (const PixelRect& r : rects) {
        for (const PixelRect& k : clip) {
            const int x0 = std::max(r.x, k.x), x1 = std::min(r.x + r.width, k.x + k.width);
            const int y0 = std::max(r.y, k.y), y1 = std::min(r.y + r.height, k.y + k.height);
            if (x0 >= x1) continue;
            for (int y = y0; y < y1; ++y) {
                const std::size_t at = static_cast<std::size_t>(y * width_ + x0);
                std::memmove(out + at, layer_.data() + at, static_cast<std::size_t>(x1 - x0) * 4);
            }
        }
    }
}

// The quad is the picture's source rectangle carried to the parallelogram tl, tr, bl (br follows): a pixel centre
// at tl + u (tr - tl) + v (bl - tl) with u, v in [0, 1) samples the source at its own u, v.
void PixelCanvas::draw(const TexturedQuad& q) {
    if (width_ <= 0 || height_ <= 0 || clip_.empty()) return;
    // The picture's copy is made here: drawing the recorded list only reads it.
    if (pictureOf(q.texture)->width <= 0 || q.color.a == 0 || !hasArea(q.corners)) return;
    std::vector<std::uint32_t>& out = target();
    if (recording_) {
        Op op(Op::Draw);
        op.quad = q;
        rowsOf(q.corners, op.y0, op.y1);
        record(op);
        return;
    }
    drawIn(q, out.data(), clip_);
}

void PixelCanvas::drawIn(const TexturedQuad& q, std::uint32_t* out, const std::vector<PixelRect>& clip) const {
    const Picture* p = pictureOf(q.texture);
    if (p->width <= 0 || q.color.a == 0) return;
    const Quad& c = q.corners;
    const double ox = c.tl.x, oy = c.tl.y;
    const double ex = c.tr.x - ox, ey = c.tr.y - oy, fx = c.bl.x - ox, fy = c.bl.y - oy;
    const double det = ex * fy - ey * fx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
    const double ymin = std::min({oy, oy + ey, oy + fy, oy + ey + fy});
    const double ymax = std::max({oy, oy + ey, oy + fy, oy + ey + fy});
    const int row0 = static_cast<int>(std::max(0.0, std::ceil(ymin - 0.5)));
    const int row1 = static_cast<int>(std::min(static_cast<double>(height_), std::ceil(ymax - 0.5)));
    // u = ((x - ox) fy - (y - oy) fx) / det, v = ((y - oy) ex - (x - ox) ey) / det; the source position in texel
    // coordinates of the bordered copy is (sx + u sw + 1, sy + v sh + 1), sampled at texel centres (less a half).
    const double inv = 1 / det, ua = fy * inv, va = -ey * inv;
    const double iua = ua == 0 ? 0 : 1 / ua, iva = va == 0 ? 0 : 1 / va;
    const double sw = q.source.width, sh = q.source.height;
    // 16.16 texel coordinates (far outside a picture they are clamped to its edge anyway).
    const auto fixed = [](double v) {
        return std::isfinite(v) ? static_cast<std::int64_t>(std::floor(std::clamp(v, -1e9, 1e9) * 65536 + 0.5)) : 0;
    };
    const std::int64_t ds = fixed(ua * sw), dt = fixed(va * sh);
    const Tint tint(q.color);
    const bool additive = q.blend == BlendMode::Additive;
    auto row = tint.plain ? (additive ? drawRow<false, true> : drawRow<false, false>)
                          : (additive ? drawRow<true, true> : drawRow<true, false>);
    const double xmin = std::min({ox, ox + ex, ox + fx, ox + ex + fx});
    const double xmax = std::max({ox, ox + ex, ox + fx, ox + ex + fx});
    for (const PixelRect& k : clip) {
        if (xmax < k.x || xmin > k.x + k.width) continue;  // beside this rectangle
        const int y0 = std::max(row0, k.y), y1 = std::min(row1, k.y + k.height);
        for (int y = y0; y < y1; ++y) {
            const double py = y + 0.5;
            const double ub = (-ox * fy - (py - oy) * fx) * inv, vb = ((py - oy) * ex + ox * ey) * inv;
            // The centres with u and v in [0, 1): each an interval of x (or all or none where it does not change
            // along the row), from the inverses made once.
            double left = 0.5, right = width_ + 0.5;
            if (!narrow(ua, ub, iua, left, right) || !narrow(va, vb, iva, left, right)) continue;
            if (!(left < right)) continue;
            const int x0 = static_cast<int>(std::max(0.0, std::ceil(left - 0.5)));
            const int x1 = static_cast<int>(std::min(static_cast<double>(width_), std::ceil(right - 0.5)));
            if (x0 >= x1) continue;
            // The row's first sample follows from its own first pixel, not the clip's, so that a pixel is drawn
            // the same within any clip.
            const double cx = x0 + 0.5, u = ua * cx + ub, v = va * cx + vb;
            const std::int64_t s = fixed(q.source.x + u * sw + 0.5), t = fixed(q.source.y + v * sh + 0.5);
            const int from = std::max(x0, k.x), to = std::min(x1, k.x + k.width);
            if (from >= to) continue;
            row(*p, tint, out + static_cast<std::ptrdiff_t>(y * width_ + from), to - from, s + ds * (from - x0),
                t + dt * (from - x0), ds, dt);
        }
    }
}

// The convex quad bl, br, tr, tl, filled where pixel centres lie within it.
void PixelCanvas::fill(const Quad& c, Color4B color) {
    if (width_ <= 0 || height_ <= 0 || clip_.empty() || color.a == 0 || !ringHasArea(c)) return;
    std::vector<std::uint32_t>& out = target();
    if (recording_) {
        Op op(Op::Fill);
        op.quad.corners = c;
        op.quad.color = color;
        rowsOf(c, op.y0, op.y1);
        record(op);
        return;
    }
    fillIn(c, color, out.data(), clip_);
}

void PixelCanvas::fillIn(const Quad& c, Color4B color, std::uint32_t* out, const std::vector<PixelRect>& clip) const {
    const Vec2 ring[4] = {c.tl, c.tr, c.br, c.bl};
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % 4];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (!std::isfinite(area) || area == 0) return;
    const double sign = area > 0 ? 1 : -1;
    double ymin = ring[0].y, ymax = ring[0].y;
    for (const Vec2& v : ring) {
        ymin = std::min(ymin, static_cast<double>(v.y));
        ymax = std::max(ymax, static_cast<double>(v.y));
    }
    const int row0 = static_cast<int>(std::max(0.0, std::ceil(ymin - 0.5)));
    const int row1 = static_cast<int>(std::min(static_cast<double>(height_), std::ceil(ymax - 0.5)));
    const unsigned a = color.a;
    const std::uint32_t src = pack(div255(color.r * a), div255(color.g * a), div255(color.b * a), a);
    for (const PixelRect& k : clip) {
        const int y0 = std::max(row0, k.y), y1 = std::min(row1, k.y + k.height);
        for (int y = y0; y < y1; ++y) {
            const double py = y + 0.5;
            // Each edge a -> b keeps the centres on the quad's side of it: sign * cross(b - a, p - a) >= 0.
            Bound bounds[4];
            for (int i = 0; i < 4; ++i) {
                const double ax = ring[i].x, ay = ring[i].y;
                const double bx = ring[(i + 1) % 4].x, by = ring[(i + 1) % 4].y;
                bounds[i] = {-sign * (by - ay), sign * ((bx - ax) * (py - ay) + (by - ay) * ax), 0, HUGE_VAL};
            }
            int x0 = 0, x1 = 0;
            if (!rowSpan(bounds, 4, width_, x0, x1)) continue;
            const int from = std::max(x0, k.x), to = std::min(x1, k.x + k.width);
            std::uint32_t* px = out + static_cast<std::ptrdiff_t>(y * width_);
            for (int x = from; x < to; ++x) px[x] = over(src, px[x]);
        }
    }
}

}  // namespace sprig::web
