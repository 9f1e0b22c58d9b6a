// Steady frames: heap allocations per frame (and the frame's time) on the title, the world map and a level
// waiting for a move, each updated and drawn to a renderer that keeps no pixels.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "shell/AppDelegate.h"
#include "level/GameLayer.h"
#include "GoalReporter.h"
#include "LevelRun.h"
#include "screens/MapLayer.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Renderer.h"

namespace frame_bench {

namespace {

const char* const kScreens[] = {"title", "world_map", "idle_level"};

void BM_SteadyFrame(benchmark::State& state) {
    const auto screen = state.range(0);
    state.SetLabel(kScreens[screen]);
    HeadlessGame game;
    sprig::NullRenderer renderer;
    sprig::Director& director = sprig::Director::getInstance();
    director.setRenderer(&renderer);
    kelvo::AppDelegate app;
    if (screen == 0) app.applicationDidFinishLaunching();
    if (screen == 1) director.runWithScene(kelvo::MapLayer::scene());
    if (screen == 2) director.runWithScene(kelvo::GameLayer::scene(10));
    // At rest: past the level's opening and the moment its move hint appears.
    sprig::headless::runFrames(15 * 60);
    std::size_t allocations = 0;
    for (auto _ : state) {
        frame_test::AllocationCounter counter;
        sprig::headless::runFrames(1);
        allocations += counter.count();
    }
    director.setRenderer(nullptr);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SteadyFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

const bool kGoals[] = {
    kelvo::bench::addGoal({"BM_SteadyFrame/0", "allocs/frame", 0, false}),
    kelvo::bench::addGoal({"BM_SteadyFrame/1", "allocs/frame", 0, false}),
    kelvo::bench::addGoal({"BM_SteadyFrame/2", "allocs/frame", 0, false}),
};

}  // namespace

}  // namespace frame_bench
