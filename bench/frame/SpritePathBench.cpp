// The sprite path against raw SDL2: N moving 32 x 32 sprites through our nodes, actions and renderer, and the same
// count drawn with SDL_RenderCopy, frame for frame on one software renderer (480 x 800, no vsync).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>

#include "GoalReporter.h"
#include "LevelRun.h"
#include "SpriteScene.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"

namespace frame_bench {

namespace {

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
        RawSprites raw(renderer, picture, n, sprig::sdl::preferredTextureFormat(renderer));  // as ours are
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

// At least 90 % of the raw loop's frame rate in the same run. The frame rate against the round's starting build
// is measured as a pair by scripts/sprite-pair.sh (the sprite_pair_side program on both engines, frame for frame).
const bool kGoals[] = {
    kelvo::bench::addGoal({"BM_SpritePath/1000/manual_time", "vs_raw_%", 90, true}),
    kelvo::bench::addGoal({"BM_SpritePath/5000/manual_time", "vs_raw_%", 90, true}),
    kelvo::bench::addGoal({"BM_SpritePath/10000/manual_time", "vs_raw_%", 90, true}),
};

}  // namespace

}  // namespace frame_bench
