// Small helpers for the drawing interface.
#include "sprig/Renderer.h"

namespace sprig {

Quad quadFor(const AffineTransform& t, float w, float h) {
    return {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
}

}  // namespace sprig
