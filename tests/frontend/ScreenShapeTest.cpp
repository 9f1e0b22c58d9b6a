// The design on screens of every shape: pictures keep their proportions, the whole design is on screen, a touch
// lands on the cell drawn under it, and the margins show the scene's own background rather than black.
#include "Helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "InProcess.h"
#include "screens/FengMianLayer.h"
#include "screens/MapLayer.h"
#include "sprig/Headless.h"

namespace {

using kelvo::test::field;

struct Shape {
    const char* name;
    float w, h;
};

// Phones of today (9:20, 9:16), the design's own 3:5, a tablet's 3:4, a landscape window and a square one.
constexpr Shape kShapes[] = {{"9x20", 1080, 2400}, {"9x16", 720, 1280}, {"3x5", 480, 800},
                             {"3x4", 600, 800},    {"16x9", 1280, 720}, {"1x1", 800, 800}};

// Where a design point should be on the screen: one scale, the largest that shows all of 480 x 800, centred.
struct Expected {
    float scale, ox, oy;
    Expected(const Shape& s)
        : scale(std::min(s.w / 480, s.h / 800)), ox(std::floor((s.w - 480 * scale) / 2)),
          oy(std::floor((s.h - 800 * scale) / 2)) {}
    std::string at(float x, float y) const {
        return std::to_string(ox + x * scale) + " " + std::to_string(oy + y * scale);
    }
};

std::string sizeArg(const Shape& s) {
    return std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
}

// Level 1's known board, one swap by touches, and the board once it has settled.
std::string swapScript(const Expected& e) {
    return "level 1\nwait 1\nview\ndump\ndown " + e.at(215, 525) + "\nmove " + e.at(265, 525) + "\nup " +
           e.at(265, 525) + "\nwait 3\ndump\n";
}

kelvo::test::ScriptResult play(const Shape& s) {
    kelvo::test::ScriptOptions options;
    options.assets = KELVO_LEVEL_FIXTURES;
    options.size = sizeArg(s);
    return kelvo::test::runScript(swapScript(Expected(s)), options);
}

class ScreenShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShape, PicturesKeepTheirShapeTheDesignIsWholeAndTouchesLandOnTheirCell) {
    const Shape& s = GetParam();
    const Expected e(s);
    const auto run = play(s);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    ASSERT_FALSE(run.answers.empty());
    const fe::Json& view = field(run.answers[0], "view");
    // The whole design on screen, at one scale.
    EXPECT_FLOAT_EQ(fe::num(view["scale"][0]), e.scale);
    EXPECT_FLOAT_EQ(fe::num(view["scale"][1]), e.scale);
    EXPECT_FLOAT_EQ(fe::num(view["origin"][0]), e.ox);
    EXPECT_FLOAT_EQ(fe::num(view["origin"][1]), e.oy);
    EXPECT_GE(e.ox, 0);
    EXPECT_GE(e.oy, 0);
    EXPECT_LE(e.ox + 480 * e.scale, s.w + 0.5f);
    EXPECT_LE(e.oy + 800 * e.scale, s.h + 0.5f);

    // Every upright picture drawn (candies, buttons, the board's frame) keeps its width-to-height ratio.
    const float sx = static_cast<float>(fe::num(view["scale"][0])), sy = static_cast<float>(fe::num(view["scale"][1]));
    int candies = 0, measured = 0;
    for (const fe::Json* n : fe::findAll(field(dumps[0], "scene"), [](const fe::Json& n) {
             return n["rect"].is_array() && n["bbox"].is_array() && n["texture"].is_string();
         })) {
        const double rw = fe::num((*n)["rect"][2]), rh = fe::num((*n)["rect"][3]);
        const double bw = fe::num((*n)["bbox"][2]) * sx, bh = fe::num((*n)["bbox"][3]) * sy;
        if (rw < 8 || rh < 8 || bw < 1 || bh < 1) continue;  // slivers and hidden parts say nothing of a shape
        ++measured;
        if (fe::str((*n)["texture"]).find("map/candy") != std::string::npos) ++candies;
        EXPECT_NEAR((bw / bh) / (rw / rh), 1.0, 0.02) << fe::str((*n)["texture"]) << " at " << s.name;
    }
    EXPECT_EQ(candies, 36) << "every candy of the 6 x 6 board was measured";
    EXPECT_GT(measured, candies);

    // The swap made on the screen is the swap made on the design's own screen.
    static const auto reference = play({"3x5", 480, 800});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const fe::Json& want = kelvo::test::boardOf(reference.lastDump());
    const fe::Json& got = kelvo::test::boardOf(run.lastDump());
    EXPECT_NE(want["candies"], kelvo::test::boardOf(reference.dumps()[0])["candies"]) << "the swap was played";
    EXPECT_EQ(got["candies"], want["candies"]) << s.name;
    EXPECT_EQ(got["score"], want["score"]) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape, ::testing::ValuesIn(kShapes),
                         [](const auto& shape) { return std::string(shape.param.name); });

// The stretch the design first asked for stays one option away: each axis scaled on its own.
TEST(ScreenShapeStretch, StretchFillsTheScreenOnEachAxis) {
    kelvo::test::ScriptOptions options;
    options.size = "1280x720";
    options.args = {"--fit", "stretch"};
    const auto run = kelvo::test::runScript("view\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.answers.size(), 1u);
    const fe::Json& view = field(run.answers[0], "view");
    EXPECT_FLOAT_EQ(fe::num(view["scale"][0]), 1280.0f / 480);
    EXPECT_FLOAT_EQ(fe::num(view["scale"][1]), 720.0f / 800);
    EXPECT_FLOAT_EQ(fe::num(view["origin"][0]), 0);
}

// The margins a wide or tall screen leaves show the scene's background carried on, not black.
TEST(ScreenShapeMargins, TitleAndMapFillTheScreenEdgeToEdge) {
    for (const Shape& s : {Shape{"16x9", 1280, 720}, Shape{"9x20", 1080, 2400}}) {
        const Expected e(s);
        for (const bool map : {false, true}) {
            kelvo::test::InProcessOptions options;
            options.visible = {s.w, s.h};
            kelvo::test::InProcess engine(options);
            engine.run(map ? kelvo::MapLayer::scene() : kelvo::FengMianLayer::scene());
            engine.wait(0.05);  // before the daily reward drops in
            sprig::Image frame;
            std::string error;
            ASSERT_TRUE(sprig::headless::renderFrame(frame, error)) << error;
            ASSERT_EQ(frame.width, static_cast<int>(s.w));
            // Points in the margin on every side the screen has one, and at its corners.
            int looked = 0;
            for (int y = 0; y < frame.height; y += 7) {
                for (int x = 0; x < frame.width; x += 7) {
                    const bool inDesign = x >= e.ox && x < e.ox + 480 * e.scale && frame.height - y > e.oy &&
                                          frame.height - y < e.oy + 800 * e.scale;
                    if (inDesign) continue;
                    const auto* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
                    ++looked;
                    ASSERT_GT(p[0] + p[1] + p[2], 60)
                        << (map ? "map" : "title") << " at " << s.name << " (" << x << ", " << y << ") is black";
                }
            }
            EXPECT_GT(looked, 1000);
        }
    }
}

}  // namespace
