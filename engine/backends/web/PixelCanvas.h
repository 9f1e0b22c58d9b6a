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
    void drawToLayer(bool on) override;
    void copyLayer(const std::vector<PixelRect>& rects) override;
    void present() override {}

    // The canvas's pixels, rows top to bottom.
    const std::uint8_t* pixels() const { return reinterpret_cast<const std::uint8_t*>(canvas_.data()); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The rectangles of the canvas (not the layer) drawn on since the last call.
    std::vector<PixelRect> takeDrawn();

    // While recording, clipTo, clear, draw, fill, drawToLayer and copyLayer go in a list instead of being done at once
    // (the drawn rectangles are counted as they come). drawRecorded(y0, y1) does the list within the rows [y0, y1)
    // alone: every pixel comes out as doing the calls at once gives it, and threads may each do rows of their own at
    // the same time, as nothing else is touched. The list lasts until clearRecorded() (or a resize).
    void setRecording(bool on) { recording_ = on; }
    bool hasRecorded() const { return !ops_.empty(); }
    // The rows the list draws on: [y0, y1), empty when it draws nothing.
    void recordedRows(int& y0, int& y1) const;
    void drawRecorded(int y0, int y1);
    void clearRecorded();

private:
    struct Op {
        enum Kind : std::uint8_t { Clip, Clear, Draw, Fill, ToLayer, CopyLayer };
        explicit Op(Kind k) : kind(k) {}
        Kind kind;
        bool on = false;                     // ToLayer
        TexturedQuad quad;                   // Draw; a Fill's corners and colour; a Clear's colour
        std::uint32_t rects = 0, count = 0;  // Clip, Clear, CopyLayer: their rectangles in opRects_
        int y0 = 0, y1 = 0;                  // the rows a Draw or Fill may reach
    };
    void record(Op op, const std::vector<PixelRect>* rects = nullptr);
    void clearIn(const std::vector<PixelRect>& rects, Color4B color, std::uint32_t* out,
                 const std::vector<PixelRect>& clip) const;
    void copyLayerIn(const std::vector<PixelRect>& rects, std::uint32_t* out, const std::vector<PixelRect>& clip) const;
    void drawIn(const TexturedQuad& quad, std::uint32_t* out, const std::vector<PixelRect>& clip) const;
    void fillIn(const Quad& corners, Color4B color, std::uint32_t* out, const std::vector<PixelRect>& clip) const;
    std::vector<std::uint32_t>& target();

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> canvas_, layer_;  // a pixel's bytes r, g, b, a in memory order
    std::vector<PixelRect> clip_;
    std::vector<PixelRect> drawn_;
    bool clipDrawn_ = false;  // the clip's rectangles are in drawn_ already
    bool toLayer_ = false;
    bool recording_ = false;
    std::vector<Op> ops_;
    std::vector<PixelRect> opRects_;
};

}  // namespace sprig::web
