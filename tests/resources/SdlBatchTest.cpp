// The window's renderer sends a particle effect as one batch of triangles; it looks as its particles drawn one by one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessFixture.h"
#include "SurfaceCompare.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/ParticleSystem.h"
#include "sprig/Sprite.h"

namespace {

using namespace sprig;

// Hands every quad on alone, as a renderer without batches would get them.
class OneByOne : public Renderer {
public:
    explicit OneByOne(Renderer& inner) : inner_(inner) {}
    void beginFrame(Color4B clear) override { inner_.beginFrame(clear); }
    void drawTexturedQuad(const TexturedQuad& quad) override { inner_.drawTexturedQuad(quad); }
    void fillQuad(const Quad& corners, Color4B color) override { inner_.fillQuad(corners, color); }
    void endFrame() override { inner_.endFrame(); }

private:
    Renderer& inner_;
};

using SdlBatches = HeadlessTest;

TEST_F(SdlBatches, AnEffectDrawnAsOneBatchMatchesItsParticlesDrawnOneByOne) {
    for (const char* file : {"effects/burst.plist", "effects/forever.plist"}) {
        ParticleSystem* effect = ParticleSystem::create(file);
        effect->setPosition(240, 400);
        effect->setScale(3);
        scene_->addChild(effect);
    }
    Sprite* between = Sprite::create("images/bar.png");  // another texture in the middle of the runs
    between->setPosition(240, 400);
    scene_->addChild(between);
    seconds(0.2);

    auto draw = [](bool batched) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        {
            sdl::SdlRenderer renderer(sdl, {480, 800});
            OneByOne single(renderer);
            Director::getInstance().drawScene(batched ? static_cast<Renderer&>(renderer) : single);
        }
        SDL_DestroyRenderer(sdl);
        return surface;
    };
    SDL_Surface* batched = draw(true);
    SDL_Surface* single = draw(false);
    ASSERT_NE(batched, nullptr);
    ASSERT_NE(single, nullptr);
    const kelvo::test::SurfaceComparison compared = kelvo::test::compareSurfaces(*batched, *single, 3);
    EXPECT_GT(compared.lit, 500) << "the effects drew something";
    EXPECT_EQ(compared.different, 0);
    SDL_FreeSurface(batched);
    SDL_FreeSurface(single);
}

}  // namespace
