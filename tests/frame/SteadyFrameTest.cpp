// A steady frame allocates nothing: the title, the world map and a level waiting for a move, updated and drawn.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "shell/AppDelegate.h"
#include "level/GameLayer.h"
#include "HeadlessGame.h"
#include "screens/MapLayer.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Log.h"
#include "sprig/Renderer.h"

namespace {

using frame_test::AllocationCounter;

class SteadyFrames : public testing::Test {
protected:
    // Drawn too, as in the window: the tree is visited every frame, only the pixels go nowhere.
    void SetUp() override { sprig::Director::getInstance().setRenderer(&renderer_); }
    void TearDown() override { sprig::Director::getInstance().setRenderer(nullptr); }

    // Lets the screen come to rest, then counts what a second of frames allocates.
    static std::size_t allocationsOfASecondAfter(double settleSeconds) {
        sprig::headless::runFrames(static_cast<long long>(settleSeconds * 60));
        sprig::takeLogLines();
        AllocationCounter counter;
        sprig::headless::runFrames(60);
        return counter.count();
    }

    frame_test::HeadlessGame game_;
    sprig::NullRenderer renderer_;
};

TEST_F(SteadyFrames, TheTitleAllocatesNothing) {
    kelvo::AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(allocationsOfASecondAfter(3), 0u);
}

TEST_F(SteadyFrames, TheWorldMapAllocatesNothing) {
    sprig::Director::getInstance().runWithScene(kelvo::MapLayer::scene());
    EXPECT_EQ(allocationsOfASecondAfter(3), 0u);
}

// Past its opening chain and the moment the move hint appears: the level waits, the hint blinks for ever.
TEST_F(SteadyFrames, AnIdleLevelAllocatesNothing) {
    sprig::Director::getInstance().runWithScene(kelvo::GameLayer::scene(1));
    EXPECT_EQ(allocationsOfASecondAfter(15), 0u);
}

}  // namespace
