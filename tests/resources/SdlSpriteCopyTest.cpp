// The window's renderer copies upright sprites straight as rectangles; they look as the same sprites drawn as quads.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessFixture.h"
#include "SurfaceCompare.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/Sprite.h"

namespace {

using namespace sprig;

// Hands every picture on as a general quad, as a renderer without the rectangle copy gets it.
class QuadsOnly : public Renderer {
public:
    explicit QuadsOnly(Renderer& inner) : inner_(inner) {}
    void beginFrame(Color4B clear) override { inner_.beginFrame(clear); }
    void drawTexturedQuad(const TexturedQuad& quad) override { inner_.drawTexturedQuad(quad); }
    void fillQuad(const Quad& corners, Color4B color) override { inner_.fillQuad(corners, color); }
    void endFrame() override { inner_.endFrame(); }

private:
    Renderer& inner_;
};

// The scene in a fresh software renderer, straight or as quads; drawn twice, so that the second frame finds the
// picture uploaded already (the straight copy's case).
SDL_Surface* drawn(bool asQuads) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SdlRenderer renderer(sdl, {480, 800});
        QuadsOnly quads(renderer);
        for (int i = 0; i < 2; ++i)
            Director::getInstance().drawScene(asQuads ? static_cast<Renderer&>(quads) : renderer);
    }
    SDL_DestroyRenderer(sdl);
    return surface;
}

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
        SDL_Surface* straight = drawn(false);
        SDL_Surface* quads = drawn(true);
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
