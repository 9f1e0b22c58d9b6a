// Small helpers for the drawing interface.
#include "sprig/Renderer.h"

#include <utility>

namespace sprig {

// Corners go bottom-left, bottom-right, top-left, top-right, the order TexturedRect::quad also
// uses.
Quad quadFor(const AffineTransform& t, float w, float h) {
    return {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
}

TexturedQuad TexturedRect::quad() const {
    TexturedQuad q;
    q.texture = texture;
    q.source = source;
    q.color = color;
    q.blend = blend;
    const float right = x + width, top = y + height;
    q.corners = {{x, y}, {right, y}, {x, top}, {right, top}};
    // Flipping swaps corner positions and leaves `source` alone, so the picture mirrors within the
    // same rectangle; both flips together turn it by 180 degrees.
    if (flipX) {
        std::swap(q.corners.bl, q.corners.br);
        std::swap(q.corners.tl, q.corners.tr);
    }
    if (flipY) {
        std::swap(q.corners.bl, q.corners.tl);
        std::swap(q.corners.br, q.corners.tr);
    }
    return q;
}

}  // namespace sprig
