// The sprite path's scene: N moving 32 x 32 sprites on a 480 x 800 window, as engine nodes and as plain movers.
#pragma once

#include <vector>

#include "sprig/Node.h"
#include "sprig/Texture.h"

namespace frame_bench {

constexpr int kWidth = 480, kHeight = 800, kSide = 32;

// A round picture with a soft edge, so that blending is really done.
sprig::Image spritePicture();

// The sprites' starting places (top-left corner, y down) and speeds in pixels a frame, the same on every path.
struct Mover {
    float x, y, vx, vy;
};
std::vector<Mover> movers(int n);

// The sprites as engine nodes, each moved by a repeating action (out for 2 s, then back) and drawn by the
// director's frame.
sprig::Scene* engineSprites(const sprig::Image& picture, int n);

}  // namespace frame_bench
