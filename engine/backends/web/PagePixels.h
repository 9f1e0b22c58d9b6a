// The canvas drawn in memory and shown on the page's canvas through its 2D context, only where it changed.
#pragma once

#include <memory>

#include "CanvasWorkers.h"
#include "PixelCanvas.h"

namespace sprig::web {

// The page's canvas as a PixelCanvas: its size is the page canvas's, and what each frame drew is put on it. A frame's
// calls are recorded and drawn when it is shown, in bands of rows over a few threads of the page's own (made once the
// first frame is shown).
class PagePixels : public PixelCanvas {
public:
    PagePixels();

    // False when the canvas has no 2D context.
    static bool available();

    void size(int& width, int& height) override;
    void clipTo(const std::vector<PixelRect>& rects) override;
    void draw(const TexturedQuad& quad) override;
    void present() override;

    // The threads drawing beside the page's own, now.
    int drawingThreads() const { return workers_ ? workers_->running() : 0; }

    // True once after the canvas's context came back from a loss: it is blank, so the next frame must be drawn
    // (and shown) whole.
    bool takeRestored();

private:
    std::unique_ptr<CanvasWorkers> workers_;
    double drawStart_ = -1;  // when this frame's drawing began (a bench's profile only)
    int draws_ = 0;
};

}  // namespace sprig::web
