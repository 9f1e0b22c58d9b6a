// The sprite path's scene, shared by the sprite bench and the side of the pair run against an older engine.
#include "SpriteScene.h"

#include <cstdint>

#include "sprig/Action.h"
#include "sprig/Sprite.h"

namespace frame_bench {

// Feeds one load of drifting sprites to two drawing paths. `movers` derives the places and speeds
// from a fixed seed, `engineSprites` turns them into nodes with a repeating action, and
// `RawSprites` steps its own copy by hand in each `frame` call. The two match only while the leg
// length, the frame rate and the flip of y agree.
sprig::Image spritePicture() {
    sprig::Image image;
    image.width = image.height = kSide;
    image.pixels.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            const float d = dx * dx + dy * dy;
            std::uint8_t* p = image.pixels.data() + (y * kSide + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
            // The centre is 15.5 and the bounds are squared radii, 14 and 16. Pixel (0, 15) has d
            // = 240.25 + 0.25 = 240.5 and gets 128; the corner has 480.5 and gets 0.
            p[3] = d < 196 ? 255 : d < 256 ? 128 : 0;
        }
    }
    return image;
}

std::vector<Mover> movers(int n) {
    std::vector<Mover> out;
    // The seed must not be zero, as shifts and xors would then yield zero for ever.
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&](int range) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<float>(s % static_cast<std::uint64_t>(range));
    };
    // Braces evaluate left to right, which fixes the order of the draws. Speeds run from -2 to 2,
    // so a sprite may stand still.
    for (int i = 0; i < n; ++i) out.push_back({next(kWidth - kSide), next(kHeight - kSide), next(5) - 2, next(5) - 2});
    return out;
}

sprig::Scene* engineSprites(const sprig::Image& picture, int n) {
    sprig::Scene* scene = sprig::Scene::create();
    sprig::Texture* texture = sprig::Texture::create(picture, "bench/sprite");
    for (const Mover& m : movers(n)) {
        sprig::Sprite* sprite = sprig::Sprite::createWithTexture(texture);
        // From a top-left corner with y down to a centre with y up: (0, 0) becomes (16, 784).
        sprite->setPosition(m.x + kSide / 2.0f, static_cast<float>(kHeight) - m.y - kSide / 2.0f);
        const float seconds = 2.0f;
        const sprig::Vec2 way{m.vx * 60 * seconds, -m.vy * 60 * seconds};
        sprite->runAction(sprig::RepeatForever::create(sprig::Sequence::create(
            {sprig::MoveBy::create(seconds, way), sprig::MoveBy::create(seconds, {-way.x, -way.y})})));
        scene->addChild(sprite);
    }
    return scene;
}

RawSprites::RawSprites(SDL_Renderer* renderer, const sprig::Image& picture, int n, Uint32 format)
    : renderer_(renderer), movers_(movers(n)) {
    std::vector<std::uint8_t> converted(picture.pixels.size());
    texture_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_RGBA32, picture.pixels.data(), kSide * 4, format, converted.data(),
                      kSide * 4);
    SDL_UpdateTexture(texture_, nullptr, converted.data(), kSide * 4);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

// The renderer stays the caller's and must outlive this object, as destroying it frees its
// textures too.
RawSprites::~RawSprites() { SDL_DestroyTexture(texture_); }

void RawSprites::frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Frames 0 to 119 go out, 120 to 239 come back, and 240 starts again.
    const float way = frame_ % (2 * kLegFrames) < kLegFrames ? 1.0f : -1.0f;
    ++frame_;
    for (Mover& m : movers_) {
        m.x += way * m.vx;
        m.y += way * m.vy;
        const SDL_Rect r{static_cast<int>(m.x), static_cast<int>(m.y), kSide, kSide};
        SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace frame_bench
