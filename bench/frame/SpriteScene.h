// The sprite path's scene: N moving 32 x 32 sprites on a 480 x 800 window, as engine nodes and as a raw SDL loop.
#pragma once

#include <SDL.h>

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

// testsprite2's loop: move every sprite, clear, copy each one, present, with a texture in `format`. The sprites
// move as the engine's do (a `MoveBy` out for 2 s and back, a step a frame), so both paths draw the same places and
// clip the same parts. Plain SDL, so that it builds against any engine.
class RawSprites {
public:
    RawSprites(SDL_Renderer* renderer, const sprig::Image& picture, int n, Uint32 format);
    ~RawSprites();
    RawSprites(const RawSprites&) = delete;
    RawSprites& operator=(const RawSprites&) = delete;
    void frame();

private:
    static constexpr int kLegFrames = 120;  // the engine's 2 s `MoveBy` at 60 frames a second
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<Mover> movers_;
    int frame_ = 0;
};

}  // namespace frame_bench
