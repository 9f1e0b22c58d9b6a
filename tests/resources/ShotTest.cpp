// `shot`: the scene drawn by the window's renderer on SDL's software renderer, as a PNG: each node where it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HeadlessFixture.h"
#include "sprig/FileUtils.h"
#include "sprig/Label.h"
#include "sprig/ProgressBar.h"
#include "sprig/Sprite.h"
#include "sprig/Texture.h"

namespace {

using namespace sprig;

struct Rgb {
    int r, g, b;
};

class Shots : public HeadlessTest {
protected:
    // Takes a shot through the runner's hook and reads the PNG back.
    Image shoot() {
        const std::string file = dataDir_ + "/shot.png";
        std::string error;
        EXPECT_TRUE(headless::takeShot(file, error)) << error;
        Image image;
        const auto bytes = FileUtils::instance().readFile(file);
        EXPECT_TRUE(bytes.has_value());
        if (bytes) {
            EXPECT_TRUE(decodeImage(*bytes, image, error)) << error;
        }
        return image;
    }
    // The pixel at window point (x, y), origin bottom-left, as the picture stores it (row 0 at the top).
    static Rgb at(const Image& image, int x, int y) {
        const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
        const std::uint8_t* p =
            image.pixels.data() + (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    static void expectNear(const Rgb& got, const Rgb& want, const char* where) {
        EXPECT_LE(std::abs(got.r - want.r), 2) << where << ": r " << got.r;
        EXPECT_LE(std::abs(got.g - want.g), 2) << where << ": g " << got.g;
        EXPECT_LE(std::abs(got.b - want.b), 2) << where << ": b " << got.b;
    }
};

TEST_F(Shots, ASpriteAppearsAtItsPlaceTheRightWayUp) {
    Sprite* marker = Sprite::create("images/marker.png");  // 10 x 6, top-left 5 x 3 yellow, the rest magenta
    marker->setAnchorPoint({0, 0});
    marker->setPosition(100, 200);
    scene_->addChild(marker);
    Sprite* doubled = Sprite::create("images/marker.png");
    doubled->setAnchorPoint({0.5f, 0.5f});
    doubled->setPosition(300, 400);
    doubled->setScaleX(2);
    doubled->setScaleY(2);
    scene_->addChild(doubled);
    frames(1);

    const Image shot = shoot();
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 800);
    expectNear(at(shot, 100, 205), {255, 255, 0}, "top-left texel");
    expectNear(at(shot, 104, 203), {255, 255, 0}, "last yellow texel");
    expectNear(at(shot, 105, 205), {255, 0, 255}, "right of the yellow block");
    expectNear(at(shot, 100, 202), {255, 0, 255}, "below the yellow block");
    expectNear(at(shot, 109, 200), {255, 0, 255}, "bottom-right texel");
    expectNear(at(shot, 110, 200), {0, 0, 0}, "outside, right");
    expectNear(at(shot, 100, 206), {0, 0, 0}, "outside, above");
    // Scaled by 2 about its centre: covers x 290..309, y 394..405; yellow is the top-left 10 x 6 of that. Scaled
    // pictures are filtered as in the window, so the pixels at the colour edge blend; one further in, they do not.
    expectNear(at(shot, 290, 405), {255, 255, 0}, "scaled top-left");
    expectNear(at(shot, 298, 401), {255, 255, 0}, "scaled yellow corner");
    expectNear(at(shot, 301, 400), {255, 0, 255}, "scaled magenta");
    expectNear(at(shot, 309, 394), {255, 0, 255}, "scaled bottom-right");
    expectNear(at(shot, 289, 400), {0, 0, 0}, "scaled outside");
}

// Flips, tints and additive glows keep their looks when sprites alike follow one another (the renderer sets a
// texture's state only when it changes).
TEST_F(Shots, FlipsTintsAndGlowsOfOneTextureInARow) {
    struct Case {
        bool flipX, flipY, additive;
        Color3B tint;
        Rgb cornerTopLeft;  // what the picture's top-left texel (yellow) becomes, at the drawn top-left
        Rgb cornerTopRight;
    };
    const Case cases[] = {
        {false, false, false, {255, 255, 255}, {255, 255, 0}, {255, 0, 255}},
        {true, false, false, {255, 255, 255}, {255, 0, 255}, {255, 255, 0}},
        {false, true, false, {255, 0, 255}, {255, 0, 255}, {255, 0, 255}},
        {false, false, false, {0, 255, 255}, {0, 255, 0}, {0, 0, 255}},
        {false, false, true, {255, 255, 255}, {255, 255, 0}, {255, 0, 255}},
    };
    float x = 20;
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("images/marker.png");  // 10 x 6, top-left 5 x 3 yellow, the rest magenta
        s->setAnchorPoint({0, 0});
        s->setPosition(x, 500);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setColor(c.tint);
        s->setAdditive(c.additive);
        scene_->addChild(s);
        x += 20;
    }
    frames(1);
    const Image shot = shoot();
    int left = 20;
    for (const Case& c : cases) {
        const std::string where = "sprite at x " + std::to_string(left);
        expectNear(at(shot, left, 505), c.cornerTopLeft, (where + ", top left").c_str());
        expectNear(at(shot, left + 9, 505), c.cornerTopRight, (where + ", top right").c_str());
        left += 20;
    }
}

TEST_F(Shots, OpacityBlendsAndProgressBarsAndLabelsDraw) {
    Sprite* below = Sprite::create("images/bar.png");  // 40 x 20: row 0 green, left half red, right half blue
    below->setAnchorPoint({0, 0});
    below->setPosition(10, 10);
    scene_->addChild(below);
    Sprite* above = Sprite::create("images/bar.png", Rect{20, 5, 20, 10});  // a blue part
    above->setAnchorPoint({0, 0});
    above->setPosition(10, 10);
    above->setOpacity(128);
    scene_->addChild(above);

    ProgressBar* bar = ProgressBar::create(Sprite::create("images/bar.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchorPoint({0, 0});
    bar->setPosition(100, 10);
    bar->setPercentage(25);
    scene_->addChild(bar);

    Label* label = Label::create("88", "Arial", 40);
    label->setAnchorPoint({0, 0});
    label->setPosition(200, 100);
    scene_->addChild(label);
    frames(1);

    const Image shot = shoot();
    expectNear(at(shot, 15, 15), {127, 0, 128}, "half blue over red");
    expectNear(at(shot, 15, 28), {255, 0, 0}, "red outside the blue part");
    expectNear(at(shot, 100, 29), {0, 255, 0}, "bar's top row");
    expectNear(at(shot, 109, 15), {255, 0, 0}, "bar at 25 %: last shown column");
    expectNear(at(shot, 110, 15), {0, 0, 0}, "bar at 25 %: first hidden column");

    int white = 0;
    const Size size = label->getContentSize();
    for (int y = 100; y < 100 + static_cast<int>(size.height); ++y) {
        for (int x = 200; x < 200 + static_cast<int>(size.width); ++x) {
            const Rgb p = at(shot, x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    EXPECT_GT(white, 100) << "the digits are drawn in white";
    expectNear(at(shot, 199, 99), {0, 0, 0}, "outside the label");
}

TEST_F(Shots, AnOutlinedLabelDrawsItsFillInsideARingOfTheOutlineColour) {
    const Rgb brown{90, 58, 34};
    Label* plain = Label::create("88", "Arial", 40);
    plain->setBold(true);
    Label* label = Label::create("88", "Arial", 40);
    label->setBold(true);
    label->setOutline(3, Color3B{90, 58, 34});
    label->setAnchorPoint({0, 0});
    label->setPosition(200, 100);
    scene_->addChild(plain);
    scene_->addChild(label);
    plain->setVisible(false);
    frames(1);
    const Size size = label->getContentSize();
    EXPECT_EQ(size.width, plain->getContentSize().width + 6) << "the ring adds its width on either side";

    const Image shot = shoot();
    const auto isBrown = [&](Rgb p) {
        return std::abs(p.r - brown.r) <= 12 && std::abs(p.g - brown.g) <= 12 && std::abs(p.b - brown.b) <= 12;
    };
    const auto isWhite = [](Rgb p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    // Along every row through the digits, the first and last drawn pixels are the ring's, and white lies only
    // between brown pixels: the fill sits inside the outline, not beside it.
    int rowsWithWhite = 0;
    for (int y = 100; y < 100 + static_cast<int>(size.height); ++y) {
        int first = -1, last = -1, firstWhite = -1, lastWhite = -1;
        for (int x = 195; x < 205 + static_cast<int>(size.width); ++x) {
            const Rgb p = at(shot, x, y);
            if (isWhite(p)) {
                if (firstWhite < 0) firstWhite = x;
                lastWhite = x;
            }
            if (isWhite(p) || isBrown(p)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (firstWhite < 0) continue;
        ++rowsWithWhite;
        EXPECT_TRUE(isBrown(at(shot, first, y))) << "row " << y << " opens with the outline";
        EXPECT_TRUE(isBrown(at(shot, last, y))) << "row " << y << " closes with the outline";
        EXPECT_GE(firstWhite - first, 2) << "row " << y;
        EXPECT_GE(last - lastWhite, 2) << "row " << y;
    }
    EXPECT_GT(rowsWithWhite, 20) << "the digits' fill is white";
    expectNear(at(shot, 199, 99), {0, 0, 0}, "outside the label");
}

}  // namespace
