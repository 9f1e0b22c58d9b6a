// The page's canvas drawn through the browser's 2D context, which keeps its picture from frame to frame.
#pragma once

#include "DamageRenderer.h"

namespace sprig::web {

// Pictures go to the page once, as canvases of their own, when first drawn.
class PageCanvas : public KeptCanvas {
public:
    // False when the canvas has no 2D context.
    static bool available();
    ~PageCanvas() override;

    void size(int& width, int& height) override;
    void clipTo(const std::vector<PixelRect>& rects) override;
    void clear(const std::vector<PixelRect>& rects, Color4B color) override;
    void draw(const TexturedQuad& quad) override;
    void fill(const Quad& corners, Color4B color) override;
    void drawToLayer(bool on) override;
    void copyLayer(const std::vector<PixelRect>& rects) override;
    void prepare(const TexturedQuad& quad) override;
    bool hasTop() const override;
    void drawToTop(bool on) override;
    void clearTop(const PixelRect& rect) override;
    void present() override {}  // the browser shows the canvas after the frame

    // True once after the canvas's context came back from a loss: the pictures the page held are gone (each is
    // sent again when next drawn), and the canvas must be drawn whole.
    bool takeRestored();
};

}  // namespace sprig::web
