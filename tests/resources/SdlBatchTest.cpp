// The window's renderer sends a particle effect as one batch of triangles; it looks as its particles drawn one by one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessFixture.h"
#include "SoftwareDrawing.h"
#include "sprig/ParticleSystem.h"
#include "sprig/Sprite.h"

namespace {

using namespace sprig;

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

    SDL_Surface* batched = kelvo::test::drawnInSoftware(SDL_PIXELFORMAT_RGBA32, false);
    SDL_Surface* single = kelvo::test::drawnInSoftware(SDL_PIXELFORMAT_RGBA32, true);
    ASSERT_NE(batched, nullptr);
    ASSERT_NE(single, nullptr);
    const kelvo::test::SurfaceComparison compared = kelvo::test::compareSurfaces(*batched, *single, 3);
    EXPECT_GT(compared.lit, 500) << "the effects drew something";
    EXPECT_EQ(compared.different, 0);
    SDL_FreeSurface(batched);
    SDL_FreeSurface(single);
}

}  // namespace
