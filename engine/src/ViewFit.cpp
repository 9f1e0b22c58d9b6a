// The design-to-screen view: the uniform fit and the stretch, and the screen's extent in scene points.
#include "sprig/ViewFit.h"

#include <algorithm>
#include <cmath>

namespace sprig {

std::optional<FitPolicy> parseFitPolicy(const std::string& text) {
    if (text == "fit") return FitPolicy::Fit;
    if (text == "stretch") return FitPolicy::Stretch;
    return std::nullopt;
}

Rect ViewFit::screenRect() const {
    const Vec2 bottomLeft = toScene({0, 0});
    const Vec2 topRight = toScene({screen.width, screen.height});
    return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

ViewFit fitView(Size design, Size screen, FitPolicy policy) {
    ViewFit view;
    view.design = design;
    view.screen = screen;
    if (!(design.width > 0 && design.height > 0 && screen.width > 0 && screen.height > 0)) return view;
    const float sx = screen.width / design.width;
    const float sy = screen.height / design.height;
    if (policy == FitPolicy::Stretch) {
        view.scale = {sx, sy};
        return view;
    }
    const float s = std::min(sx, sy);
    view.scale = {s, s};
    // Centred, on whole screen points so that pictures drawn at whole scene points keep sharp edges at scale 1.
    view.origin = {std::floor((screen.width - design.width * s) / 2),
                   std::floor((screen.height - design.height * s) / 2)};
    return view;
}

}  // namespace sprig
