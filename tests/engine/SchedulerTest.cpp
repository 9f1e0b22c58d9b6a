// Scheduled callbacks: deadlines as boundary pairs on the 1/60 s clock, once-only calls, changes from callbacks.
#include "EngineFixture.h"

namespace sprig::test {
namespace {

using Schedules = EngineTest;

TEST_F(Schedules, OnceFiresExactlyAtItsDelayAndNeverAgain) {
    Layer* layer = runLayer();
    int calls = 0;
    float passed = 0;
    layer->scheduleOnce(
        [&](float dt) {
            ++calls;
            passed = dt;
        },
        1.0f, "once");
    frames(60);  // the first frame counts no time, so 59/60 s have passed
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(passed, 1.0f, 1e-4);
    EXPECT_FALSE(layer->isScheduled("once"));
    frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(Schedules, EveryFrameAndIntervalCallbacks) {
    Layer* layer = runLayer();
    int perFrame = 0, perHalfSecond = 0;
    layer->schedule([&](float) { ++perFrame; }, "tick");
    layer->schedule(
        [&](float dt) {
            ++perHalfSecond;
            EXPECT_FLOAT_EQ(dt, 0.5f);
        },
        0.5f, "half");
    frames(61);  // one second after the first frame
    EXPECT_EQ(perFrame, 61);
    EXPECT_EQ(perHalfSecond, 2);
    Director::getInstance().mainLoop(1.5);  // a long frame makes up every interval it spans
    EXPECT_EQ(perHalfSecond, 5);
    layer->unschedule("tick");
    frames(5);
    EXPECT_EQ(perFrame, 62);
    layer->unscheduleAllCallbacks();
    frames(60);
    EXPECT_EQ(perHalfSecond, 5);
}

// A delayed repeat keeps what is left of the frame that ends its delay: each call lands on the first frame at or
// after delay + n x interval, not a frame late as it would if that remainder were dropped. Delay 0.125 s and
// interval 0.24 s are 7.5 and 14.4 frames; the first frame counts no time.
TEST_F(Schedules, ADelayedRepeatFiresOnTheFramesItsDeadlinesFallIn) {
    Layer* layer = runLayer();
    std::vector<int> fired;
    int frame = 0;
    layer->schedule([&](float) { fired.push_back(frame); }, 0.24f, 3, 0.125f, "delayed");
    for (frame = 1; frame <= 200; ++frame) frames(1);
    // ceil(60 x (0.125 + 0.24 n)) + 1 for n = 0..3; the frame before each is one too early.
    EXPECT_EQ(fired, (std::vector<int>{9, 23, 38, 52}));
    EXPECT_FALSE(layer->isScheduled("delayed"));
}

// A callback may unschedule itself or another, schedule a new key (first called next frame) or reschedule itself.
TEST_F(Schedules, ChangesMadeFromInsideACallback) {
    Layer* layer = runLayer();
    std::vector<std::string> calls;
    layer->schedule(
        [&](float) {
            calls.push_back("a");
            layer->unschedule("a");
            layer->unschedule("b");
            layer->schedule([&](float) { calls.push_back("c"); }, "c");
        },
        "a");
    layer->schedule([&](float) { calls.push_back("b"); }, "b");
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

    int again = 0;
    layer->scheduleOnce(
        [&](float) {
            if (++again < 3) layer->scheduleOnce([&](float) { ++again; }, 0.0f, "again");
        },
        0.0f, "again");
    frames(5);
    EXPECT_EQ(again, 2);
}

// Callbacks of a node off the running tree wait; they resume where they were when it comes back.
TEST_F(Schedules, PausedWhileTheNodeIsOffTheTree) {
    Layer* layer = runLayer();
    RefPtr<Node> node(Node::create());  // kept by the test while it is off the tree
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.5f, "later");  // scheduled before it is added
    frames(60);
    EXPECT_EQ(calls, 0);
    layer->addChild(node.get());
    frames(30);
    EXPECT_EQ(calls, 0);
    node->removeFromParentAndCleanup(false);  // not cleaned up, only paused
    frames(60);
    EXPECT_EQ(calls, 0);
    layer->addChild(node.get());
    frames(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sprig::test
