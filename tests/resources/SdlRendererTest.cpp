// The window's renderer draws what the software shot draws: same places, same way up, same blending.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessFixture.h"
#include "sdl2/SdlRenderer.h"
#include "sprig/SoftwareRenderer.h"
#include "sprig/Sprite.h"

namespace {

using namespace sprig;

using SdlDrawing = HeadlessTest;

TEST_F(SdlDrawing, DrawsPicturesWhereAndHowTheSoftwareShotDoes) {
    Sprite* marker = Sprite::create("images/marker.png");
    marker->setAnchorPoint({0, 0});
    marker->setPosition(100, 200);
    scene_->addChild(marker);
    Sprite* bar = Sprite::create("images/bar.png");
    bar->setPosition(300, 400);
    bar->setScaleX(2);
    bar->setScaleY(3);
    bar->setOpacity(200);
    scene_->addChild(bar);
    frames(1);
    const Image expected = renderCurrentFrame();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        sdl::SdlRenderer renderer(sdl, {480, 800});
        Director::getInstance().drawScene(renderer);
    }
    SDL_DestroyRenderer(sdl);

    auto pixel = [](const std::uint8_t* base, std::size_t pitch, int x, int y) {
        return base + static_cast<std::size_t>(799 - y) * pitch + 4 * static_cast<std::size_t>(x);
    };
    auto same = [&](int x, int y) {
        const std::uint8_t* got =
            pixel(static_cast<const std::uint8_t*>(surface->pixels), static_cast<std::size_t>(surface->pitch), x, y);
        const std::uint8_t* want = pixel(expected.pixels.data(), 480 * 4, x, y);
        for (int c = 0; c < 3; ++c) {
            if (std::abs(got[c] - want[c]) > 2) return false;
        }
        return true;
    };
    // The unscaled sprite, every pixel and a ring around it.
    for (int y = 199; y <= 206; ++y) {
        for (int x = 99; x <= 110; ++x) EXPECT_TRUE(same(x, y)) << x << "," << y;
    }
    // The scaled, faded one away from its colour edges (the window filters scaled pictures smoothly).
    for (const auto& [x, y] :
         {std::pair{270, 400}, {330, 400}, {280, 428}, {320, 428}, {261, 371}, {339, 371}, {300, 360}, {250, 400}}) {
        EXPECT_TRUE(same(x, y)) << x << "," << y;
    }
    SDL_FreeSurface(surface);
}

}  // namespace
