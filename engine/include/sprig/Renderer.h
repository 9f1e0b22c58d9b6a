// The backend-neutral drawing interface: textured quads and solid fills in window points.
#pragma once

#include <cstddef>

#include "sprig/Types.h"

namespace sprig {

class Texture;

enum class BlendMode { Alpha, Additive };

// Corners in window points (origin bottom-left of the visible area), in the order bottom-left, bottom-right,
// top-left, top-right of the picture as it should appear.
struct Quad {
    Vec2 bl, br, tl, tr;
};

struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect source;  // in texture pixels, origin top-left
    Quad corners;
    Color4B color;  // multiplies the texture; a = opacity
    BlendMode blend = BlendMode::Alpha;
};

// An upright picture (nearly every sprite drawn): `source` over the window rectangle from (x, y) across width and
// height points (a negative one mirrors it), then mirrored on the axes asked. It draws as quad() does; a backend
// may copy it without a general quad's checks.
struct TexturedRect {
    const Texture* texture = nullptr;
    Rect source;  // in texture pixels, origin top-left
    float x = 0, y = 0, width = 0, height = 0;
    bool flipX = false, flipY = false;
    Color4B color;  // multiplies the texture; a = opacity
    BlendMode blend = BlendMode::Alpha;
    TexturedQuad quad() const;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clearColor) { (void)clearColor; }
    virtual void drawTexturedQuad(const TexturedQuad& quad) = 0;
    virtual void drawTexturedRect(const TexturedRect& rect) { drawTexturedQuad(rect.quad()); }
    // Quads drawn in order, as many single draws would draw them; a backend may send a run of quads of one
    // texture and blend mode (a particle effect's) in one call.
    virtual void drawTexturedQuads(const TexturedQuad* quads, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) drawTexturedQuad(quads[i]);
    }
    virtual void fillQuad(const Quad& corners, Color4B color) = 0;
    virtual void endFrame() {}
};

// Draws nothing (the headless frame loop).
class NullRenderer : public Renderer {
public:
    void drawTexturedQuad(const TexturedQuad&) override {}
    void drawTexturedRect(const TexturedRect&) override {}
    void fillQuad(const Quad&, Color4B) override {}
};

// Maps content-space rectangle (0,0,w,h) through a transform into window corners.
Quad quadFor(const AffineTransform& toWorld, float width, float height);

}  // namespace sprig
