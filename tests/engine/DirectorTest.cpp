// The director: scene replacement at the frame's end, the frame loop's stop and start, and a full teardown.
#include "EngineFixture.h"
#include "sprig/Action.h"

namespace sprig::test {
namespace {

using Directors = EngineTest;

// The callback that replaces the scene finishes on the old scene, which is cleaned up and freed at the frame's
// end; the new scene is running from then on.
TEST_F(Directors, ReplacingTheSceneInsideACallbackTakesEffectAtTheFrameEnd) {
    Scene* first = Scene::create();
    CountedNode* oldLayer = CountedNode::create();
    first->addChild(oldLayer);
    Director::getInstance().runWithScene(first);
    EXPECT_EQ(Director::getInstance().getRunningScene(), first);

    Scene* second = Scene::create();
    CountedNode* newLayer = CountedNode::create();
    second->addChild(newLayer);
    int oldLater = 0;
    bool sawOldRunning = false;
    oldLayer->schedule([&](float) { ++oldLater; }, "tick");
    oldLayer->runAction(CallFunc::create([&] {
        Director::getInstance().replaceScene(second);
        // Still on the old scene: its nodes are alive and running for the rest of this frame.
        sawOldRunning = Director::getInstance().getRunningScene() == first && oldLayer->isRunning();
        oldLayer->setTag(42);
    }));
    frames(1);
    EXPECT_TRUE(sawOldRunning);
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    EXPECT_TRUE(newLayer->isRunning());
    EXPECT_EQ(CountedNode::live, 1);  // the old layer went with its scene
    const int ticks = oldLater;
    frames(5);
    EXPECT_EQ(oldLater, ticks);
}

TEST_F(Directors, StoppedFrameLoopHoldsGameTimeAndRestartsWithoutAJump) {
    Layer* layer = runLayer();
    int calls = 0;
    layer->scheduleOnce([&](float) { ++calls; }, 0.5f, "half");
    frames(20);
    Director& d = Director::getInstance();
    d.stopAnimation();
    EXPECT_FALSE(d.isAnimating());
    const double before = clock().gameTime();
    // The backend runs no frame while stopped; on restart the next frame is one ordinary step.
    d.startAnimation();
    frames(1);
    EXPECT_NEAR(clock().gameTime() - before, kStep, 1e-9);
    EXPECT_EQ(calls, 0);
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(Directors, EndIsReportedAndResetFreesEverything) {
    Layer* layer = runLayer();
    CountedNode* node = CountedNode::create();
    layer->addChild(node);
    node->runAction(RepeatForever::create(DelayTime::create(1.0f)));
    node->scheduleOnce([](float) {}, 10.0f, "never");
    Director::getInstance().end();
    EXPECT_TRUE(Director::getInstance().isEndRequested());
    Director::getInstance().reset();
    EXPECT_FALSE(Director::getInstance().isEndRequested());
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
    EXPECT_EQ(CountedNode::live, 0);
}

}  // namespace
}  // namespace sprig::test
