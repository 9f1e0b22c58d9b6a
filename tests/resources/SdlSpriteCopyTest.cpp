// The window's renderer copies upright sprites straight as rectangles; they look as the same sprites drawn as quads.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessFixture.h"
#include "SoftwareDrawing.h"
#include "sprig/Sprite.h"

namespace {

using namespace sprig;

using SdlSprites = HeadlessTest;

TEST_F(SdlSprites, UprightSpritesCopiedStraightLookAsTheirQuads) {
    struct Case {
        const char* what;
        bool part;  // a rectangle inside the 40 x 20 picture rather than all of it
        bool flipX, flipY;
        float scaleX, scaleY;
        Vec2 at;
    };
    const Case cases[] = {
        {"the whole picture", false, false, false, 1, 1, {100, 700}},
        {"a part of it", true, false, false, 1, 1, {200, 700}},
        {"mirrored left to right", false, true, false, 1, 1, {300, 700}},
        {"a part mirrored upside down", true, false, true, 1, 1, {400, 700}},
        {"both mirrors, scaled", false, true, true, 2.5f, 1.5f, {100, 500}},
        {"a negative scale", true, false, false, -2, 1, {250, 500}},
        {"between pixels", false, false, false, 1, 1, {350.3f, 500.6f}},
        {"half off the screen", false, false, false, 1, 1, {5, 795}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_->removeAllChildren();
        Sprite* sprite = c.part ? Sprite::create("images/bar.png", {3, 2, 30, 14}) : Sprite::create("images/bar.png");
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setPosition(c.at);
        scene_->addChild(sprite);
        frames(1);
        // Drawn twice, so that the second frame finds the picture uploaded already (the straight copy's case).
        SDL_Surface* straight = kelvo::test::drawnInSoftware(SDL_PIXELFORMAT_ARGB8888, false, 2);
        SDL_Surface* quads = kelvo::test::drawnInSoftware(SDL_PIXELFORMAT_ARGB8888, true, 2);
        ASSERT_NE(straight, nullptr);
        ASSERT_NE(quads, nullptr);
        const kelvo::test::SurfaceComparison compared = kelvo::test::compareSurfaces(*straight, *quads, 4);
        EXPECT_GT(compared.lit, 50) << "the sprite drew something";
        EXPECT_EQ(compared.different, 0);
        SDL_FreeSurface(straight);
        SDL_FreeSurface(quads);
    }
}

}  // namespace
