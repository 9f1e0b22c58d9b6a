// Shows the canvas drawn in memory on the page (the page's script side is in the EM_JS functions below).
#include "PagePixels.h"

#include <emscripten.h>

namespace sprig::web {

namespace {

// The page's side is JavaScript, left as written.
// clang-format off
EM_JS(int, pagePixelsStart, (), {
    const ctx = Module.canvas.getContext('2d', {alpha : false});
    if (!ctx) return 0;
    const k = {ctx : ctx, image : null};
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

EM_JS(void, pagePixelsSize, (int* w, int* h), {
    HEAP32[w >> 2] = Module.canvas.width;
    HEAP32[h >> 2] = Module.canvas.height;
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
// clang-format on

}  // namespace

bool PagePixels::available() { return pagePixelsStart() != 0; }

void PagePixels::size(int& width, int& height) {
    int w = 0, h = 0;
    pagePixelsSize(&w, &h);
    resize(w, h);
    PixelCanvas::size(width, height);
}

void PagePixels::present() {
    const std::vector<PixelRect> rects = takeDrawn();
    if (rects.empty() || width() <= 0 || height() <= 0) return;
    pagePixelsShow(pixels(), width(), height(), &rects.data()->x, static_cast<int>(rects.size()));
}

bool PagePixels::takeRestored() { return pagePixelsTakeRestored() != 0; }

}  // namespace sprig::web
