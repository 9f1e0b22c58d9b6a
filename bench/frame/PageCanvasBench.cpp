// The browser page's canvas drawn in memory over a colour-bomb sweep, on a 390 x 844 phone at 3 pixels a point:
// what a drawn frame's redraw of its changed cells costs (the page's share of a frame before the browser shows it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "DamageRenderer.h"
#include "InProcess.h"
#include "LevelRun.h"
#include "PixelCanvas.h"
#include "sprig/Director.h"

namespace frame_bench {

namespace {

using Clock = std::chrono::steady_clock;

void BM_PageCanvasSweep(benchmark::State& state) {
    double drawnSeconds = 0, worst = 0;
    long long drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kelvo::test::InProcess game({390, 844}, "", FRAME_BENCH_FIXTURES);
        sprig::web::PixelCanvas canvas;
        canvas.resize(1170, 2532);
        sprig::web::DamageRenderer damage(canvas);
        damage.setScreenSize({390, 844});
        sprig::Director& director = sprig::Director::getInstance();
        director.setRenderer(&damage);
        setUpMoment(Moment::ColourBombSweep);
        state.ResumeTiming();
        Clock::time_point start;
        long long before = 0;
        playMoment(Moment::ColourBombSweep, [&](bool ahead) {
            if (ahead) {
                before = damage.drawn();
                start = Clock::now();
                return;
            }
            if (damage.drawn() == before) return;  // nothing changed: nothing drawn
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            drawnSeconds += s;
            worst = std::max(worst, s);
            ++drawn;
        });
        state.PauseTiming();
        director.setRenderer(nullptr);
        director.reset();  // the pictures' copies go while the canvas lives
        state.ResumeTiming();
    }
    state.counters["mean_drawn_ms"] = drawn > 0 ? 1000 * drawnSeconds / static_cast<double>(drawn) : 0;
    state.counters["worst_ms"] = 1000 * worst;
    state.counters["frames_drawn"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_PageCanvasSweep)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace frame_bench
