// A kept canvas drawn in memory, pixel by pixel, for a page to show the rectangles that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "DamageRenderer.h"

namespace sprig::web {

// Draws as the desktop's renderer does: a pixel belongs to a quad when its centre lies within it, pictures are
// sampled bilinearly at the pixel centre (premultiplied, clamped to the picture's edge), their colours multiplied
// exactly by the draw's colour and blended over (or added to) what lies below. A pixel's value follows from the
// draws that cover it alone, so drawing within any clip gives what a whole redraw gives there. Pixels are bytes
// r, g, b, a, opaque; a picture gets its premultiplied copy when first drawn.
class PixelCanvas : public KeptCanvas {
public:
    // A canvas of this size (its pixels lost when it changes).
    void resize(int width, int height);

    void size(int& width, int& height) override;
    void clipTo(const std::vector<PixelRect>& rects) override;
    void clear(const std::vector<PixelRect>& rects, Color4B color) override;
    void draw(const TexturedQuad& quad) override;
    void fill(const Quad& corners, Color4B color) override;
    void drawToLayer(bool on) override { toLayer_ = on; }
    void copyLayer(const std::vector<PixelRect>& rects) override;
    void present() override {}

    // The canvas's pixels, rows top to bottom.
    const std::uint8_t* pixels() const { return reinterpret_cast<const std::uint8_t*>(canvas_.data()); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The rectangles of the canvas (not the layer) drawn on since the last call.
    std::vector<PixelRect> takeDrawn();

private:
    std::vector<std::uint32_t>& target();

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> canvas_, layer_;  // a pixel's bytes r, g, b, a in memory order
    std::vector<PixelRect> clip_;
    std::vector<PixelRect> drawn_;
    bool clipDrawn_ = false;  // the clip's rectangles are in drawn_ already
    bool toLayer_ = false;
};

}  // namespace sprig::web
