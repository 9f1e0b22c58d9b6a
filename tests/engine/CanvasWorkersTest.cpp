// The canvas drawn in memory split over threads in bands of rows: the same pixels as drawn on one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CanvasWorkers.h"
#include "DamageRenderer.h"
#include "MovingPieces.h"
#include "PixelCanvas.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace {

using canvas_test::Piece;
using sprig::Color4B;
using sprig::Quad;
using sprig::TexturedQuad;
using sprig::web::CanvasWorkers;
using sprig::web::DamageRenderer;
using sprig::web::PixelCanvas;

// A canvas that records each frame's calls and draws them in bands over the workers when the frame is shown.
class BandedCanvas : public PixelCanvas {
public:
    BandedCanvas(CanvasWorkers& workers, int bandRows) : workers_(workers), bandRows_(bandRows) { setRecording(true); }
    void present() override { sprig::web::drawBanded(*this, workers_, bandRows_); }

private:
    CanvasWorkers& workers_;
    int bandRows_;
};

sprig::Texture* picture(int w, int h, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes;
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t a = i % 7 == 0 ? 0 : static_cast<std::uint8_t>(rng());
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                   static_cast<std::uint8_t>(rng()), a});
    }
    sprig::Texture* t = sprig::Texture::create({w, h, bytes, sprig::PixelOrder::Rgba}, "test");
    t->retain();
    return t;
}

}  // namespace

TEST(CanvasWorkers, EveryPartIsDoneOnceWhateverThreadsRun) {
    // No threads, threads that may not have started yet, and more threads than parts.
    for (int threads : {0, 1, 3, 8}) {
        CanvasWorkers workers(threads);
        for (int count : {0, 1, 2, 5, 64}) {
            std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
            workers.run(count, [&](int i) { calls[static_cast<std::size_t>(i)].fetch_add(1); });
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(calls[static_cast<std::size_t>(i)].load(), 1)
                    << threads << " threads, part " << i << "/" << count;
            }
        }
    }
}

TEST(CanvasWorkers, BandedFramesShowExactlyWhatOneThreadDraws) {
    // Turned, scaled, tinted, additive and upright pictures and fills moving over a background, the damage renderer
    // redrawing the changed cells (and keeping the still bottom in its layer): drawn in bands of a few rows (so that
    // every quad is cut by several bands) over threads, each frame equals the frame drawn on one thread, pixel for
    // pixel.
    sprig::Texture* ground = picture(6, 5, 1);
    sprig::Texture* star = picture(9, 9, 2);
    CanvasWorkers workers(3);
    for (int bandRows : {1, 5, 16}) {
        BandedCanvas banded(workers, bandRows);
        PixelCanvas single;
        banded.resize(150, 110);
        single.resize(150, 110);
        DamageRenderer a{banded}, b{single};
        for (DamageRenderer* r : {&a, &b}) r->setScreenSize({100, 80});
        std::mt19937 rng(static_cast<unsigned>(bandRows));
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<Piece> pieces = canvas_test::randomPieces(rng, 40, 2, 25, true);
        for (int f = 0; f < 30; ++f) {
            for (Piece& p : pieces) {
                if (f > 12 && f < 22 && &p - pieces.data() < 30) continue;  // a still spell: the layer is made
                p.x += unit(rng) * 4 - 2;
                p.y += unit(rng) * 3 - 1.5f;
                if (p.angle != 0) p.angle += unit(rng) * 0.3f;
            }
            for (DamageRenderer* r : {&a, &b}) {
                r->beginFrame({20, 10, 5, 255});
                TexturedQuad g;
                g.texture = ground;
                g.source = {0, 0, 6, 5};
                g.corners = {{0, 0}, {100, 0}, {0, 80}, {100, 80}};
                r->drawTexturedQuad(g);
                for (const Piece& p : pieces) canvas_test::drawPiece(*r, p, star, {1, 1, 7, 7});
                r->endFrame();
            }
            ASSERT_FALSE(banded.hasRecorded()) << "every frame's list was drawn and cleared";
            ASSERT_EQ(0, std::memcmp(banded.pixels(), single.pixels(), 150u * 110u * 4u))
                << bandRows << " rows a band, frame " << f;
            ASSERT_EQ(banded.takeDrawn(), single.takeDrawn()) << "the same rectangles shown";
        }
        EXPECT_GT(a.layerDraws(), 0u) << "the layer was drawn in bands too";
    }
    ground->release();
    star->release();
    sprig::AutoreleasePool::instance().drain();
}
