// How the scene, laid out in design points, is put on a screen of any shape: scaled uniformly to fit (the
// default, the design's proportions kept and the rest of the screen left to the scene's edges) or stretched.
#pragma once

#include <optional>
#include <string>

#include "sprig/Types.h"

namespace sprig {

enum class FitPolicy {
    Fit,      // one scale for both axes, the largest that shows the whole design; the design area is centred
    Stretch,  // each axis scaled on its own, so the design covers the screen exactly
};

// "fit" or "stretch"; nullopt for anything else.
std::optional<FitPolicy> parseFitPolicy(const std::string& text);

// Scene points to screen points, both with the origin at the bottom left: screen = origin + scale * scene.
struct ViewFit {
    Size design{480, 800};  // what layouts fill, in scene points
    Size screen{480, 800};  // the screen (the window, or a headless run's --size), in screen points
    Vec2 scale{1, 1};
    Vec2 origin{0, 0};  // where the design's bottom-left corner lies on the screen

    Vec2 toScreen(Vec2 scene) const { return {origin.x + scale.x * scene.x, origin.y + scale.y * scene.y}; }
    Vec2 toScene(Vec2 point) const { return {(point.x - origin.x) / scale.x, (point.y - origin.y) / scale.y}; }
    // The whole screen in scene points: the design area and the margins around it (negative x or y on the
    // sides where the screen is wider or taller than the design).
    Rect screenRect() const;
    AffineTransform toScreenTransform() const { return {scale.x, 0, 0, scale.y, origin.x, origin.y}; }
};

// The view of a design on a screen under a policy. An empty design or screen gives the identity view.
ViewFit fitView(Size design, Size screen, FitPolicy policy);

}  // namespace sprig
