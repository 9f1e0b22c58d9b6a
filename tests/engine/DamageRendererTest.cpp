// The browser page's damage renderer: after every frame, the kept canvas shows what drawing the whole frame shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "DamageRenderer.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace {

using sprig::Color4B;
using sprig::Quad;
using sprig::TexturedQuad;
using sprig::web::DamageRenderer;
using sprig::web::KeptCanvas;
using sprig::web::PixelRect;

// A picture of numbers: a draw fills its quad's pixels with old * 31 + its own value, so the order of draws shows
// as well as which draws touched a pixel. Pictures get their "device copy" when first drawn. With a top, a top
// pixel keeps what its draws make of any pixel below (times m, plus a), and the picture shown is the canvas's
// pixel times m plus a, just as those draws made on the canvas itself would give.
class NumberCanvas : public KeptCanvas {
public:
    NumberCanvas(int w, int h, bool withTop = false)
        : w_(w), h_(h), canvas_(size_t(w * h), 0), layer_(size_t(w * h), 0), withTop_(withTop),
          topTimes_(size_t(w * h), 1), topPlus_(size_t(w * h), 0) {}

    void size(int& w, int& h) override {
        w = w_;
        h = h_;
    }
    void clipTo(const std::vector<PixelRect>& rects) override { clip_ = rects; }
    void clear(const std::vector<PixelRect>& rects, Color4B c) override {
        for (const PixelRect& r : rects) paint(r.x, r.y, r.x + r.width, r.y + r.height, c.r, false);
    }
    void draw(const TexturedQuad& q) override {
        static int uploaded = 0;
        if (q.texture->getBackendData() == nullptr) {
            const_cast<sprig::Texture*>(q.texture)->setBackendData(&uploaded, [](void*) {});
        }
        paintQuad(q.corners, static_cast<std::uint32_t>(q.texture->pixels()[0]) * 7 + q.color.a);
    }
    void fill(const Quad& c, Color4B color) override { paintQuad(c, 1000u + color.g); }
    void drawToLayer(bool on) override { toLayer_ = on; }
    void copyLayer(const std::vector<PixelRect>& rects) override {
        for (const PixelRect& r : rects) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) at(canvas_, x, y) = at(layer_, x, y);
            }
        }
    }
    void present() override { ++presents; }
    bool hasTop() const override { return withTop_; }
    void drawToTop(bool on) override { toTop_ = on; }
    void clearTop(const PixelRect& r) override {
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                at(topTimes_, x, y) = 1;
                at(topPlus_, x, y) = 0;
            }
        }
    }

    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> shown = canvas_;
        for (size_t i = 0; i < shown.size(); ++i) shown[i] = shown[i] * topTimes_[i] + topPlus_[i];
        return shown;
    }
    int presents = 0;

private:
    std::uint32_t& at(std::vector<std::uint32_t>& p, int x, int y) { return p[size_t(y * w_ + x)]; }
    bool inClip(int x, int y) const {
        for (const PixelRect& r : clip_) {
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
        }
        return false;
    }
    void paint(int x0, int y0, int x1, int y1, std::uint32_t value, bool blend) {
        auto& target = toLayer_ ? layer_ : canvas_;
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                if (toTop_) {  // the top is never clipped
                    at(topTimes_, x, y) *= 31;
                    at(topPlus_, x, y) = at(topPlus_, x, y) * 31 + value;
                    continue;
                }
                if (!inClip(x, y)) continue;
                std::uint32_t& p = at(target, x, y);
                p = blend ? p * 31 + value : value;
            }
        }
    }
    // The quad's pixels: those whose centres lie within its upright bounds.
    void paintQuad(const Quad& c, std::uint32_t value) {
        const float l = std::min({c.bl.x, c.br.x, c.tl.x, c.tr.x}), r = std::max({c.bl.x, c.br.x, c.tl.x, c.tr.x});
        const float t = std::min({c.bl.y, c.br.y, c.tl.y, c.tr.y}), b = std::max({c.bl.y, c.br.y, c.tl.y, c.tr.y});
        paint(int(std::lround(l)), int(std::lround(t)), int(std::lround(r)), int(std::lround(b)), value, true);
    }

    int w_, h_;
    std::vector<std::uint32_t> canvas_, layer_;
    std::vector<PixelRect> clip_;
    bool toLayer_ = false;
    bool withTop_, toTop_ = false;
    std::vector<std::uint32_t> topTimes_, topPlus_;
};

struct Sprite {
    int picture = 0;
    float x = 0, y = 0, w = 10, h = 10;
    std::uint8_t alpha = 255;
    bool fill = false;
    bool turned = false;  // its quad leans (its upright bounds are what the number canvas fills)
    bool additive = false;
};

// Draws the sprites as one frame, in order: one renderer that redraws what changed, one that draws every frame
// whole on a canvas of its own.
void drawFrame(sprig::Renderer& r, const std::vector<Sprite>& sprites, std::vector<sprig::Texture*>& pictures,
               Color4B clear) {
    r.beginFrame(clear);
    for (const Sprite& s : sprites) {
        const float lean = s.turned ? 1.0f : 0.0f;
        const Quad corners{
            {s.x + lean, s.y}, {s.x + s.w, s.y + lean}, {s.x, s.y + s.h - lean}, {s.x + s.w - lean, s.y + s.h}};
        if (s.fill) {
            r.fillQuad(corners, {0, s.alpha, 0, 255});
            continue;
        }
        TexturedQuad q;
        q.texture = pictures[size_t(s.picture)];
        q.source = {0, 0, 1, 1};
        q.corners = corners;
        q.color = {255, 255, 255, s.alpha};
        q.blend = s.additive ? sprig::BlendMode::Additive : sprig::BlendMode::Alpha;
        r.drawTexturedQuad(q);
    }
    r.endFrame();
}

struct Scene {
    // 100 x 80 points on a canvas of 2 pixels a point.
    NumberCanvas kept{200, 160, true}, whole{200, 160};
    DamageRenderer damage{kept}, reference{whole};
    std::vector<sprig::Texture*> pictures;
    Scene() {
        damage.setScreenSize({100, 80});
        reference.setScreenSize({100, 80});
        for (int i = 0; i < 6; ++i) pictures.push_back(newPicture(i + 1));
    }
    ~Scene() {
        for (sprig::Texture* t : pictures) t->release();
        sprig::AutoreleasePool::instance().drain();
    }
    // Each new picture's pixels differ from every earlier one's.
    static sprig::Texture* newPicture(int width) {
        static std::uint8_t serial = 0;
        sprig::Texture* t =
            sprig::Texture::create({width, 1, std::vector<std::uint8_t>(size_t(width) * 4, ++serial)}, "p");
        t->retain();
        return t;
    }
    void frame(const std::vector<Sprite>& sprites, Color4B clear = {3, 0, 0, 255}) {
        reference.redraw();
        drawFrame(damage, sprites, pictures, clear);
        drawFrame(reference, sprites, pictures, clear);
    }
};

}  // namespace

TEST(DamageRenderer, AfterEveryFrameTheCanvasShowsTheWholeFrame) {
    // A background, a board of cells, pieces on it and effects above: random frames move, add, remove and fade them
    // (some leaning, some adding), change the clear colour and swap in new pictures.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Scene scene;
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::vector<Sprite> sprites{{0, 0, 0, 100, 80}};
        for (int i = 0; i < 16; ++i) sprites.push_back({1, float(10 + (i % 4) * 20), float(5 + (i / 4) * 18), 20, 18});
        for (int i = 0; i < 16; ++i) sprites.push_back({2 + i % 3, float(12 + (i % 4) * 20), float(7 + (i / 4) * 18)});
        Color4B clear{3, 0, 0, 255};
        for (int f = 0; f < 60; ++f) {
            const int changes = pick(4);
            for (int c = 0; c < changes; ++c) {
                const std::size_t i = 1 + size_t(pick(int(sprites.size()) - 1));
                switch (pick(7)) {
                case 0:
                    sprites[i].x += float(pick(9) - 4) * 0.75f;
                    break;
                case 1:
                    sprites[i].y -= float(pick(5));
                    break;
                case 2:
                    sprites[i].alpha = std::uint8_t(pick(256));
                    break;
                case 3:
                    sprites.erase(sprites.begin() + std::ptrdiff_t(i));
                    break;
                case 4:
                    // Some lean (they and what lies above them go on the top), a few add.
                    sprites.insert(sprites.begin() + std::ptrdiff_t(i),
                                   {pick(6), float(pick(100)), float(pick(80)), 8, 8, 255, pick(3) == 0, pick(3) == 0,
                                    pick(12) == 0});
                    break;
                case 5: {
                    // A picture freed and a new one made: it may sit at the same address.
                    const int p = 2 + pick(4);
                    scene.pictures[size_t(p)]->release();
                    sprig::AutoreleasePool::instance().drain();
                    scene.pictures[size_t(p)] = Scene::newPicture(p + 1);
                    break;
                }
                default:
                    if (pick(10) == 0) clear.r = std::uint8_t(pick(256));
                    break;
                }
            }
            if (sprites.size() < 2) sprites.push_back({2, 40, 40});
            scene.frame(sprites, clear);
            ASSERT_EQ(scene.kept.pixels(), scene.whole.pixels()) << "seed " << seed << ", frame " << f;
        }
    }
}

TEST(DamageRenderer, DrawsNothingForAnUnchangedFrameAndOnlyTheChangedCellsOtherwise) {
    Scene scene;
    std::vector<Sprite> sprites{{0, 0, 0, 100, 80}, {1, 10, 10}, {2, 60, 50}};
    scene.frame(sprites);
    EXPECT_EQ(scene.kept.presents, 1);
    scene.frame(sprites);
    EXPECT_EQ(scene.kept.presents, 1) << "the same draws again draw nothing";
    EXPECT_EQ(scene.damage.skipped(), 1);

    sprites[1].x += 1;
    scene.frame(sprites);
    EXPECT_EQ(scene.kept.presents, 2);
    // The moved sprite (22 x 20 pixels and a pixel round) lies within a cell or two each way, not the screen.
    EXPECT_LT(scene.damage.changedScreens() - 1, 0.15);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
}

TEST(DamageRenderer, KeepsTheBottomDrawsThatStaySameInTheLayerAndDropsThoseAboveTheFirstThatChanges) {
    Scene scene;
    std::vector<Sprite> sprites{{0, 0, 0, 100, 80}, {1, 10, 10, 30, 30}, {2, 60, 50}};
    for (int f = 0; f < DamageRenderer::kStableFrames + 1; ++f) {
        sprites[2].x = float(f);  // only the top sprite moves
        scene.frame(sprites);
    }
    EXPECT_EQ(scene.damage.layerDraws(), 2u);
    sprites[2].x += 3;
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.layerDraws(), 2u);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
    sprites[1].alpha = 100;  // a bottom draw changed: the one below it stays in the layer
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.layerDraws(), 1u);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
    for (int f = 0; f < DamageRenderer::kStableFrames; ++f) {
        sprites[2].x = float(f);
        scene.frame(sprites);
        EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels()) << "frame " << f;
    }
    EXPECT_EQ(scene.damage.layerDraws(), 2u) << "the changed draw went back in once it stayed the same";
    sprites[0].alpha = 100;  // the lowest draw changed: nothing of the layer stays
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.layerDraws(), 0u);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
}

TEST(DamageRenderer, DrawsFromTheFirstTurnedDrawOnOnTheTopUnlessOneOfThemAdds) {
    Scene scene;
    std::vector<Sprite> sprites{{0, 0, 0, 100, 80}, {1, 10, 10}, {2, 30, 30}, {3, 35, 32}};
    sprites[2].turned = true;
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.topDraws(), 2u) << "the turned draw and the one above it";
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
    for (const float x : {31.0f, 55.0f}) {  // moving over the piece below it, and away again
        sprites[2].x = x;
        scene.frame(sprites);
        EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels()) << "at x " << x;
    }
    sprites[3].additive = true;  // an additive draw above: all on the canvas again
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.topDraws(), 0u);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
    sprites[3].additive = false;
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.topDraws(), 2u);
    sprites.erase(sprites.begin() + 2);  // the turned draw gone: the top is cleared
    scene.frame(sprites);
    EXPECT_EQ(scene.damage.topDraws(), 0u);
    EXPECT_EQ(scene.kept.pixels(), scene.whole.pixels());
}
