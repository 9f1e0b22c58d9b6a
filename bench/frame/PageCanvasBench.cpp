// The browser page's canvas drawn in memory over a colour-bomb sweep, on a 390 x 844 phone at 3 pixels a point:
// what a drawn frame's redraw of its changed cells costs (the page's share of a frame before the browser shows it),
// over all drawn frames and over the heavy ones full of particles, and a digest of the pixels drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "DamageRenderer.h"
#include "InProcess.h"
#include "LevelRun.h"
#include "PixelCanvas.h"
#include "sprig/Director.h"

namespace frame_bench {

namespace {

using Clock = std::chrono::steady_clock;

// A frame that redraws at least this share of the canvas is a heavy one (the sweep's frames full of particles).
constexpr double kHeavyShare = 0.25;

// The canvas's pixels folded, word by word, into the digest of the frames before (FNV-1a's step on 64-bit words).
std::uint64_t digestOf(const sprig::web::PixelCanvas& canvas, std::uint64_t digest) {
    const std::uint8_t* p = canvas.pixels();
    const std::size_t words = static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()) / 2;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i * 8, sizeof w);
        digest = (digest ^ w) * 0x100000001b3u;
    }
    return digest;
}

void BM_PageCanvasSweep(benchmark::State& state) {
    double drawnSeconds = 0, worst = 0, heavySeconds = 0;
    long long drawn = 0, heavy = 0;
    std::uint64_t digest = 0;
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
        double screensBefore = 0;
        digest = 0xcbf29ce484222325u;
        playMoment(Moment::ColourBombSweep, [&](bool ahead) {
            if (ahead) {
                before = damage.drawn();
                screensBefore = damage.changedScreens();
                start = Clock::now();
                return;
            }
            if (damage.drawn() == before) return;  // nothing changed: nothing drawn
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            drawnSeconds += s;
            worst = std::max(worst, s);
            ++drawn;
            if (damage.changedScreens() - screensBefore >= kHeavyShare) {
                heavySeconds += s;
                ++heavy;
            }
            state.PauseTiming();
            digest = digestOf(canvas, digest);  // after the frame's time was taken
            state.ResumeTiming();
        });
        state.PauseTiming();
        director.setRenderer(nullptr);
        director.reset();  // the pictures' copies go while the canvas lives
        state.ResumeTiming();
    }
    state.counters["mean_drawn_ms"] = drawn > 0 ? 1000 * drawnSeconds / static_cast<double>(drawn) : 0;
    state.counters["worst_ms"] = 1000 * worst;
    state.counters["heavy_ms"] = heavy > 0 ? 1000 * heavySeconds / static_cast<double>(heavy) : 0;
    state.counters["heavy_frames"] = static_cast<double>(heavy) / static_cast<double>(state.iterations());
    // Every run plays the same sweep: the digest of its drawn frames' pixels changes only with what is drawn.
    char label[32];
    std::snprintf(label, sizeof label, "pixels %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
    state.counters["frames_drawn"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_PageCanvasSweep)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace frame_bench
