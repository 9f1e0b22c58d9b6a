// Shows the canvas drawn in memory on the page (the page's script side is in the EM_JS functions below).
#include "PagePixels.h"

#include <emscripten.h>

#include <algorithm>
#include <thread>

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

// Puts the rectangles of the pixels (w x h, bytes r, g, b, a) on the canvas. The module's memory is shared with its
// threads, and an image cannot be a view of shared memory: the rectangles are copied into an image of the canvas's
// size first, a row at a time (the whole width in one copy).
EM_JS(void, pagePixelsShow, (const unsigned char* pixels, int w, int h, const int* rects, int n), {
    const k = Module.kelvoPixels;
    if (!k.image || k.image.width !== w || k.image.height !== h) k.image = new ImageData(w, h);
    const to = k.image.data;
    const P = Module.kelvoProfile;
    for (let i = 0; i < n; ++i) {
        const r = (rects >> 2) + i * 4;
        const x = HEAP32[r], y = HEAP32[r + 1], rw = HEAP32[r + 2], rh = HEAP32[r + 3];
        if (rw === w) {
            const at = y * w * 4;
            to.set(HEAPU8.subarray(pixels + at, pixels + at + rh * w * 4), at);
        } else {
            for (let row = y; row < y + rh; ++row) {
                const at = (row * w + x) * 4;
                to.set(HEAPU8.subarray(pixels + at, pixels + at + rw * 4), at);
            }
        }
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

// Threads beside the page's own: one a core the browser names, less the page's, at most four.
int threadsToStart() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 4);
}

}  // namespace

PagePixels::PagePixels() { setRecording(true); }

bool PagePixels::available() { return pagePixelsStart() != 0; }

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
    if (workers_) {
        drawBanded(*this, *workers_);
    } else {
        drawRecorded(0, height());
        clearRecorded();
    }
    const std::vector<PixelRect> rects = takeDrawn();
    if (!rects.empty() && width() > 0 && height() > 0) {
        pagePixelsShow(pixels(), width(), height(), &rects.data()->x, static_cast<int>(rects.size()));
    }
    if (drawStart_ >= 0) pagePixelsProfile(emscripten_get_now() - drawStart_, draws_);
    drawStart_ = -1;
    draws_ = 0;
    // The threads are made once the first frame is shown (making them, and their starting, costs the page's thread
    // a little; they could not draw the first frame anyway, as none runs before the page gives the browser its turn).
    if (!workers_) workers_ = std::make_unique<CanvasWorkers>(threadsToStart());
}

bool PagePixels::takeRestored() { return pagePixelsTakeRestored() != 0; }

}  // namespace sprig::web
