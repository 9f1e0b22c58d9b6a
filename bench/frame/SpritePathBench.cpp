// The sprite path against raw SDL2: N moving 32 x 32 sprites through our nodes, actions and renderer, and the same
// count drawn with SDL_RenderCopy, frame for frame on one software renderer (480 x 800, no vsync).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "GoalReporter.h"
#include "LevelRun.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Node.h"
#include "sprig/Random.h"
#include "sprig/Sprite.h"
#include "sprig/Texture.h"

namespace frame_bench {

namespace {

constexpr int kWidth = 480, kHeight = 800, kSide = 32;

// A round picture with a soft edge, so that blending is really done.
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
            p[3] = d < 196 ? 255 : d < 256 ? 128 : 0;
        }
    }
    return image;
}

// The sprites' starting places and speeds, the same for both paths.
struct Mover {
    float x, y, vx, vy;
};

std::vector<Mover> movers(int n) {
    std::vector<Mover> out;
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&](int range) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<float>(s % static_cast<std::uint64_t>(range));
    };
    for (int i = 0; i < n; ++i) out.push_back({next(kWidth - kSide), next(kHeight - kSide), next(5) - 2, next(5) - 2});
    return out;
}

// testsprite2's loop: move every sprite, clear, copy each one, present. The sprites move as the engine's do (a
// `MoveBy` out for 2 s and back, a step a frame), so both paths draw the same places and clip the same parts.
class RawSprites {
public:
    RawSprites(SDL_Renderer* renderer, const sprig::Image& picture, int n) : renderer_(renderer), movers_(movers(n)) {
        // In the renderer's own format, as SDL_CreateTextureFromSurface makes testsprite2's texture.
        const Uint32 format = sprig::sdl::preferredTextureFormat(renderer);
        std::vector<Uint8> converted;
        texture_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        SDL_UpdateTexture(texture_, nullptr, sprig::sdl::inTextureFormat(picture, format, converted), kSide * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    ~RawSprites() { SDL_DestroyTexture(texture_); }
    void frame() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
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

private:
    SDL_Renderer* renderer_;
    static constexpr int kLegFrames = 120;  // the engine's 2 s `MoveBy` at 60 frames a second
    SDL_Texture* texture_ = nullptr;
    std::vector<Mover> movers_;
    int frame_ = 0;
};

// The same sprites as engine nodes, each moved by a repeating action and drawn by the director's frame.
sprig::Scene* engineSprites(const sprig::Image& picture, int n) {
    sprig::Scene* scene = sprig::Scene::create();
    sprig::Texture* texture = sprig::Texture::create(picture, "bench/sprite");
    for (const Mover& m : movers(n)) {
        sprig::Sprite* sprite = sprig::Sprite::createWithTexture(texture);
        sprite->setPosition(m.x + kSide / 2.0f, static_cast<float>(kHeight) - m.y - kSide / 2.0f);
        const float seconds = 2.0f;
        const sprig::Vec2 way{m.vx * 60 * seconds, -m.vy * 60 * seconds};
        sprite->runAction(sprig::RepeatForever::create(sprig::Sequence::create(
            {sprig::MoveBy::create(seconds, way), sprig::MoveBy::create(seconds, {-way.x, -way.y})})));
        scene->addChild(sprite);
    }
    return scene;
}

void BM_SpritePath(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HeadlessGame game;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const sprig::Image picture = spritePicture();
    double rawSeconds = 0, engineSeconds = 0;
    {
        RawSprites raw(renderer, picture, n);
        sprig::sdl::SdlRenderer drawing(renderer, {kWidth, kHeight});
        sprig::Director& director = sprig::Director::getInstance();
        director.runWithScene(engineSprites(picture, n));
        director.setRenderer(&drawing);
        for (int i = 0; i < 10; ++i) {  // pictures uploaded, actions started
            raw.frame();
            sprig::headless::runFrames(1);
        }
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            raw.frame();
            const auto t1 = Clock::now();
            sprig::headless::runFrames(1);
            const auto t2 = Clock::now();
            rawSeconds += std::chrono::duration<double>(t1 - t0).count();
            const double engine = std::chrono::duration<double>(t2 - t1).count();
            engineSeconds += engine;
            state.SetIterationTime(engine);
        }
        director.setRenderer(nullptr);
        director.reset();  // the pictures' device copies go while the renderer lives
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    const double frames = static_cast<double>(state.iterations());
    state.counters["raw_fps"] = frames / rawSeconds;
    state.counters["engine_fps"] = frames / engineSeconds;
    state.counters["vs_raw_%"] = 100.0 * rawSeconds / engineSeconds;
}

BENCHMARK(BM_SpritePath)->Arg(1000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frame rates: 1.3 x those of the path with RGBA32 textures on this machine (531, 131 and 41 frames a second,
// the middle of three runs pinned to one core), and at least 90 % of the raw loop's in the same run.
const bool kGoals[] = {
    kelvo::bench::addGoal({"BM_SpritePath/1000/manual_time", "vs_raw_%", 90, true}),
    kelvo::bench::addGoal({"BM_SpritePath/5000/manual_time", "vs_raw_%", 90, true}),
    kelvo::bench::addGoal({"BM_SpritePath/10000/manual_time", "vs_raw_%", 90, true}),
    kelvo::bench::addGoal({"BM_SpritePath/1000/manual_time", "engine_fps", 690, true}),
    kelvo::bench::addGoal({"BM_SpritePath/5000/manual_time", "engine_fps", 170, true}),
    kelvo::bench::addGoal({"BM_SpritePath/10000/manual_time", "engine_fps", 53, true}),
};

}  // namespace

}  // namespace frame_bench
