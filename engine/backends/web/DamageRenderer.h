// A renderer that redraws only the parts of a kept canvas that changed since the last frame.
#pragma once

#include <cstddef>
#include <vector>

#include "sprig/Renderer.h"

namespace sprig::web {

// A rectangle of canvas pixels, origin top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// What the damage renderer draws on: a picture that keeps what was drawn on it from frame to frame (the page's 2D
// canvas), and beside it a layer of the same size. Quads come in canvas pixels, origin top left.
class KeptCanvas {
public:
    virtual ~KeptCanvas() = default;
    // The canvas's size in pixels now; a change of size loses what it held.
    virtual void size(int& width, int& height) = 0;
    // Later calls touch only these rectangles of the canvas (and of the layer), until the next call.
    virtual void clipTo(const std::vector<PixelRect>& rects) = 0;
    // Fills the rectangles, opaque, with the colour.
    virtual void clear(const std::vector<PixelRect>& rects, Color4B color) = 0;
    virtual void draw(const TexturedQuad& quad) = 0;
    // Called for each of a frame's draws before the first is drawn: a canvas may make what they need ahead.
    virtual void prepare(const TexturedQuad& /*quad*/) {}
    virtual void fill(const Quad& corners, Color4B color) = 0;
    // Draws go to the layer while `on`, to the canvas otherwise.
    virtual void drawToLayer(bool on) = 0;
    // Copies the layer onto the canvas within the rectangles.
    virtual void copyLayer(const std::vector<PixelRect>& rects) = 0;
    // A canvas may have a top: a transparent picture of the same size shown over it, drawn unclipped while
    // `drawToTop(true)`, and cleared to transparent within a rectangle.
    virtual bool hasTop() const { return false; }
    virtual void drawToTop(bool /*on*/) {}
    virtual void clearTop(const PixelRect& /*rect*/) {}
    // Shows what was drawn since the last call.
    virtual void present() = 0;
};

// Records a frame's draws (in scene points, converted to canvas pixels) and at its end compares them with the last
// frame's: the draws of one that the other does not have, in the same order, are what changed, and only the canvas
// cells they touch are cleared and drawn again, by every draw that touches them. A frame that changes nothing draws
// nothing. The bottom draws that stayed the same over several frames (the background, the board) are kept drawn in
// the layer, so a changed cell costs one copy from it and the draws above; when some of them change, the layer
// keeps those below the first that changed, and grows again once more have stayed the same. A picture seen for the first time counts
// as changed, since a new picture may sit at a freed one's address.
// On a canvas with a top, the draws from the first turned one on (the effects' particles, turned every frame, and
// what lies above them) are drawn on the top instead, whole, whenever any of them changed: a turned draw costs
// several times an upright one, and cut to the changed cells of the canvas it costs more again, while the draws
// below it are no longer drawn again where a particle moved over them. The top is composited over the canvas by
// the browser as drawing them on it would (normal blending), so a frame with an additive draw among them keeps
// them all on the canvas.
class DamageRenderer : public Renderer {
public:
    // Cells of `kCell` x `kCell` canvas pixels are what is redrawn.
    static constexpr int kCell = 32;
    // How far ahead in the last frame's draws a draw of this frame is looked for (draws added or gone between).
    static constexpr std::size_t kLookAhead = 48;
    static constexpr int kStableFrames = 8;  // frames the bottom draws must stay the same before they go in the layer

    explicit DamageRenderer(KeptCanvas& canvas) : canvas_(canvas) {}

    // The scene's size in points (the canvas has pixelsPerPoint times as many pixels).
    void setScreenSize(Size points) { screen_ = points; }

    void beginFrame(Color4B clearColor) override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void fillQuad(const Quad& corners, Color4B color) override;
    void endFrame() override;

    // The next frame is drawn whole (a new drawing context).
    void redraw() {
        redraw_ = true;
        topRedraw_ = true;
    }
    // Frames that drew something, frames that drew nothing, and the changed cells' share of the canvas summed over
    // the frames drawn, since the start.
    long long drawn() const { return drawn_; }
    long long skipped() const { return skipped_; }
    double changedScreens() const { return changedScreens_; }
    // Draws in the layer now (0: no layer), and on the top.
    std::size_t layerDraws() const { return layer_.size(); }
    std::size_t topDraws() const { return lastTop_.size(); }

private:
    struct Draw {
        bool fill = false;
        bool fresh = false;  // its picture has no device copy yet
        TexturedQuad quad;   // corners in canvas pixels; a fill keeps its colour here, without a texture
        PixelRect bounds;
        bool operator==(const Draw& o) const;
    };
    void add(Draw d);
    void markChanged(const PixelRect& r);
    bool touchesChanged(const PixelRect& r) const;
    std::vector<PixelRect> changedRects() const;
    std::size_t commonPrefix(const std::vector<Draw>& a, const std::vector<Draw>& b) const;
    void drawOne(const Draw& d);
    void shrinkLayer(std::size_t kept);
    void updateLayer(std::size_t prefix);
    std::size_t topStart() const;
    bool prepareTop();
    void drawTop();

    KeptCanvas& canvas_;
    Size screen_{1, 1};
    float scaleX_ = 1, scaleY_ = 1;
    int width_ = 0, height_ = 0;  // the canvas in pixels
    int columns_ = 0, rows_ = 0;  // of cells
    std::vector<unsigned char> changed_;
    Color4B clear_{}, lastClear_{};
    std::vector<Draw> frame_, last_, layer_;
    std::vector<Draw> top_, lastTop_;  // this frame's and the last frame's draws on the top
    PixelRect topBounds_;              // what the top holds drawn
    bool topRedraw_ = true;
    Color4B layerClear_{};
    std::size_t stablePrefix_ = 0;  // the fewest bottom draws shared by the frames since the layer last changed
    int stableFrames_ = 0;
    bool redraw_ = true;
    long long drawn_ = 0, skipped_ = 0;
    double changedScreens_ = 0;
};

}  // namespace sprig::web
