// Shows the canvas drawn in memory on the page (the page's script side is in the EM_JS functions below).
#include "PagePixels.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace sprig::web {

namespace {

// The page's side is JavaScript, left as written.
// clang-format off
EM_JS(int, pagePixelsStart, (), {
    const ctx = Module.canvas.getContext('2d', {alpha : false});
    if (!ctx) return 0;
    const k = {ctx : ctx, image : null};
    // The top: a transparent canvas of the same size laid over this one, which the browser composites over it.
    const top = document.createElement('canvas');
    top.id = 'canvas-top';
    top.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;pointer-events:none;';
    Module.canvas.insertAdjacentElement('afterend', top);
    k.topCtx = top.getContext('2d');
    k.top = k.topCtx ? top : null;
    // A lost context comes back blank: the game draws the whole canvas again.
    Module.canvas.addEventListener('contextrestored', function() { k.restored = true; });
    Module.kelvoPixels = k;
    return 1;
});

EM_JS(int, pagePixelsTakeRestored, (), {
    const k = Module.kelvoPixels;
    const r = k.restored ? 1 : 0;
    k.restored = false;
    return r;
});

EM_JS(int, pagePixelsHasTop, (), { return Module.kelvoPixels.top ? 1 : 0; });

EM_JS(void, pagePixelsSize, (int* w, int* h), {
    const c = Module.canvas, k = Module.kelvoPixels;
    HEAP32[w >> 2] = c.width;
    HEAP32[h >> 2] = c.height;
    // The top follows the canvas's size and place (a new size clears it, as it does the canvas in memory).
    if (k.top) {
        if (k.top.width != c.width || k.top.height != c.height) {
            k.top.width = c.width;
            k.top.height = c.height;
        }
        const b = c.getBoundingClientRect(), s = k.top.style;
        const place = [ b.left + 'px', b.top + 'px', b.width + 'px', b.height + 'px' ];
        if (s.left != place[0] || s.top != place[1] || s.width != place[2] || s.height != place[3]) {
            [ s.left, s.top, s.width, s.height ] = place;
        }
    }
});

// Puts w x h pixels (bytes r, g, b, a, not premultiplied) on the top at x, y, replacing what it held there.
EM_JS(void, pagePixelsShowTop, (const unsigned char* pixels, int x, int y, int w, int h), {
    const k = Module.kelvoPixels;
    k.topCtx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h), x, y);
    const P = Module.kelvoProfile;
    if (P && P.part) P.part.area += w * h / (Module.canvas.width * Module.canvas.height);
});

// Puts the rectangles of the pixels (w x h, bytes r, g, b, a) on the canvas. The image is a view of the module's
// memory, made again when that memory grows or the pixels move.
EM_JS(void, pagePixelsShow, (const unsigned char* pixels, int w, int h, const int* rects, int n), {
    const k = Module.kelvoPixels;
    if (!k.image || k.image.data.buffer !== HEAPU8.buffer || k.imageAt !== pixels || k.image.width !== w ||
        k.image.height !== h) {
        k.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        k.imageAt = pixels;
    }
    const P = Module.kelvoProfile;
    for (let i = 0; i < n; ++i) {
        const r = (rects >> 2) + i * 4;
        const x = HEAP32[r], y = HEAP32[r + 1], rw = HEAP32[r + 2], rh = HEAP32[r + 3];
        k.ctx.putImageData(k.image, 0, 0, x, y, rw, rh);
        if (P && P.part) P.part.area += rw * rh / (w * h);
    }
});
// Benches only: the time from a frame's first clip to its showing, and its draws, go in the frame's profile.
EM_JS(int, pagePixelsProfiled, (), { return Module.kelvoProfile && Module.kelvoProfile.part ? 1 : 0; });
EM_JS(void, pagePixelsProfile, (double ms, int draws), {
    const P = Module.kelvoProfile;
    if (!P || !P.part) return;
    P.part.draw += ms;
    P.part.draws += draws;
});
// clang-format on

}  // namespace

bool PagePixels::available() { return pagePixelsStart() != 0; }

PagePixels::PagePixels() : PixelCanvas(pagePixelsHasTop() != 0) {}

void PagePixels::size(int& width, int& height) {
    int w = 0, h = 0;
    pagePixelsSize(&w, &h);
    resize(w, h);
    PixelCanvas::size(width, height);
}

void PagePixels::clipTo(const std::vector<PixelRect>& rects) {
    if (drawStart_ < 0 && pagePixelsProfiled() != 0) drawStart_ = emscripten_get_now();
    PixelCanvas::clipTo(rects);
}

void PagePixels::draw(const TexturedQuad& quad) {
    ++draws_;
    PixelCanvas::draw(quad);
}

void PagePixels::present() {
    const std::vector<PixelRect> rects = takeDrawn();
    if (!rects.empty() && width() > 0 && height() > 0) {
        pagePixelsShow(pixels(), width(), height(), &rects.data()->x, static_cast<int>(rects.size()));
    }
    showTop();
    if (drawStart_ >= 0) pagePixelsProfile(emscripten_get_now() - drawStart_, draws_);
    drawStart_ = -1;
    draws_ = 0;
}

// The part of the top drawn this frame, its colours divided by their opacity (as a page's pixels are given), put on
// the page's top. A premultiplied channel c of opacity a becomes round(255 c / a), which the browser's own
// premultiplying turns back into c.
void PagePixels::showTop() {
    const PixelRect r = takeTopDrawn();
    if (r.width <= 0 || r.height <= 0) return;
    static const std::array<std::uint32_t, 256> inverse = [] {
        std::array<std::uint32_t, 256> f{};
        for (std::uint32_t a = 1; a < 256; ++a) f[a] = (255u * 65536u + a / 2) / a;
        return f;
    }();
    straight_.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    const std::uint32_t* top = topPixels();
    std::uint32_t* out = straight_.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* row = top + static_cast<std::ptrdiff_t>(y) * width() + r.x;
        for (int x = 0; x < r.width; ++x) {
            const std::uint32_t c = row[x], a = c >> 24;
            if (a == 0 || a == 255) {
                *out++ = a == 0 ? 0 : c;
                continue;
            }
            const std::uint32_t f = inverse[a];
            const auto channel = [&](int shift) { return std::min(255u, (((c >> shift) & 255u) * f + 32768u) >> 16); };
            *out++ = channel(0) | channel(8) << 8 | channel(16) << 16 | a << 24;
        }
    }
    pagePixelsShowTop(reinterpret_cast<const unsigned char*>(straight_.data()), r.x, r.y, r.width, r.height);
}

bool PagePixels::takeRestored() { return pagePixelsTakeRestored() != 0; }

}  // namespace sprig::web
