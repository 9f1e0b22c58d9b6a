// Timed actions: carry-over of left-over time, call-back order, start timing, data lifetime, the kinds of action.
#include <cmath>

#include "EngineFixture.h"
#include "sprig/Action.h"

namespace sprig::test {
namespace {

using Actions = EngineTest;

// One long frame runs a whole chain: every instant in order, the delay's left-over carried into the last move.
TEST_F(Actions, SequenceCarriesLeftOverTimeThroughALongFrame) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    std::vector<std::string> calls;
    node->runAction(Sequence::create({
        MoveBy::create(0.25f, {100, 0}),
        CallFunc::create([&] { calls.push_back("a"); }),
        DelayTime::create(0.5f),
        CallFunc::create([&] { calls.push_back("b"); }),
        CallFunc::create([&] { calls.push_back("c"); }),
        MoveBy::create(0.5f, {0, 100}),
        CallFunc::create([&] { calls.push_back("end"); }),
    }));
    frames(1);  // the action's first update counts from the moment it was run: no time yet
    EXPECT_TRUE(calls.empty());
    Director::getInstance().mainLoop(1.0);  // 0.25 + 0.5 + 0.25 of the last move
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
    Director::getInstance().mainLoop(0.25);
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FLOAT_EQ(node->getPositionY(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A chain of delays ends on the frame the summed durations are reached, not one frame later, at any frame length.
TEST_F(Actions, ChainEndsOnTheFrameItsTotalDurationIsReached) {
    struct Case {
        double frame;
        int framesToEnd;  // counted after the starting frame
    };
    for (const Case c : {Case{1.0 / 60, 36}, Case{1.0 / 30, 18}, Case{0.1, 6}, Case{0.7, 1}}) {
        SCOPED_TRACE(c.frame);
        Director::getInstance().reset();
        Layer* layer = runLayer();
        bool done = false;
        layer->runAction(Sequence::create({DelayTime::create(0.24f), DelayTime::create(0.24f), DelayTime::create(0.12f),
                                           CallFunc::create([&] { done = true; })}));
        Director::getInstance().mainLoop(c.frame);  // the starting frame
        for (int i = 1; i < c.framesToEnd; ++i) {
            Director::getInstance().mainLoop(c.frame);
            ASSERT_FALSE(done) << "ended early at frame " << i;
        }
        Director::getInstance().mainLoop(c.frame);
        EXPECT_TRUE(done);
    }
}

// An action run from inside another action's call-back starts counting from that frame.
TEST_F(Actions, ActionStartedFromACallbackGetsTheNextFramesTime) {
    Layer* layer = runLayer();
    Node* node = Node::create();
    layer->addChild(node);
    layer->runAction(CallFunc::create([node] { node->runAction(MoveBy::create(1.0f, {60, 0})); }));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    frames(59);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The data of a delayed call-back lives exactly as long as the action: through the call, and freed with it, also
// when the node is removed before the call.
TEST_F(Actions, CallFuncNDKeepsItsDataAliveUntilTheActionDies) {
    for (bool removeFirst : {false, true}) {
        SCOPED_TRACE(removeFirst);
        Director::getInstance().reset();
        Layer* layer = runLayer();
        Node* node = Node::create();
        layer->addChild(node);
        auto* data = new CountedRef();
        data->autorelease();  // nobody retains it by hand
        Ref* seen = nullptr;
        Node* seenNode = nullptr;
        node->runAction(Sequence::create({DelayTime::create(0.5f), CallFuncND::create(
                                                                       [&](Node* n, Ref* d) {
                                                                           seen = d;
                                                                           seenNode = n;
                                                                           EXPECT_EQ(CountedRef::live, 1);
                                                                       },
                                                                       data)}));
        frames(5);  // pool drained: only the action holds the data now
        EXPECT_EQ(CountedRef::live, 1);
        if (removeFirst) {
            node->removeFromParentAndCleanup(true);
            frames(1);
            EXPECT_EQ(CountedRef::live, 0);
            EXPECT_EQ(seen, nullptr);
            continue;
        }
        frames(30);
        EXPECT_EQ(seen, data);
        EXPECT_EQ(seenNode, node);
        frames(1);
        EXPECT_EQ(CountedRef::live, 0);
    }
}

// A call-back that stops every action of its own node (and removes it) ends the chain there, safely.
TEST_F(Actions, CallbackMayStopItsOwnChainAndRemoveItsNode) {
    Layer* layer = runLayer();
    CountedNode* node = CountedNode::create();
    layer->addChild(node);
    int after = 0;
    node->runAction(Sequence::create({CallFuncN::create([](Node* n) {
                                          n->stopAllActions();
                                          n->removeFromParent();
                                      }),
                                      CallFunc::create([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(CountedNode::live, 0);
}

TEST_F(Actions, RepeatForeverCarriesTimeAcrossRounds) {
    Layer* layer = runLayer();
    int rounds = 0;
    layer->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })})));
    frames(1);
    Director::getInstance().mainLoop(1.0);  // four rounds in one long frame
    EXPECT_EQ(rounds, 4);
    frames(15);
    EXPECT_EQ(rounds, 5);
    // A round of no duration runs once per frame rather than forever.
    int instant = 0;
    layer->stopAllActions();
    layer->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; })));
    frames(3);
    EXPECT_EQ(instant, 3);
}

TEST_F(Actions, IntervalActionsReachTheirEndValues) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    n->setPosition(10, 20);
    n->runAction(JumpBy::create(1.0f, {100, 0}, 50, 2));
    frames(16);  // a quarter through: top of the first jump
    EXPECT_NEAR(n->getPositionX(), 35, 0.01);
    EXPECT_NEAR(n->getPositionY(), 70, 0.01);
    frames(30);  // three quarters: top of the second
    EXPECT_NEAR(n->getPositionY(), 70, 0.01);
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 110);
    EXPECT_FLOAT_EQ(n->getPositionY(), 20);

    n->runAction(Sequence::create({FadeOut::create(0.5f), ScaleTo::create(0.5f, 2.0f, 0.5f)}));
    n->runAction(MoveTo::create(0.5f, {0, 0}));
    frames(16);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    frames(60);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    n->runAction(FadeIn::create(0.2f));
    frames(13);
    EXPECT_EQ(n->getOpacity(), 255);
}

class Bar : public Node, public ProgressTarget {
public:
    float percent = 0;
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
};

TEST_F(Actions, ProgressToDrivesAProgressTargetAndIgnoresOtherNodes) {
    Layer* layer = runLayer();
    auto* bar = new Bar();
    bar->autorelease();
    layer->addChild(bar);
    bar->percent = 20;
    bar->runAction(ProgressTo::create(1.0f, 80));
    frames(31);
    EXPECT_NEAR(bar->percent, 50, 0.01);
    frames(30);
    EXPECT_FLOAT_EQ(bar->percent, 80);
    layer->runAction(ProgressTo::create(0.1f, 50));  // a plain layer: one log line, no crash
    frames(10);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

// Entering, querying and tearing down many running nodes looks only at each node's own actions, and a node that
// stays keeps its actions (found by tag, counted, stepping) once the array is compacted around it.
TEST_F(Actions, OneNodesActionsCostWhatThatNodeRuns) {
    constexpr int kNodes = 3000, kTag = 7;
    Layer* layer = runLayer();
    ActionManager& actions = Director::getInstance().getActionManager();
    auto runTwo = [&](Node* n) {
        n->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
        n->runAction(DelayTime::create(100))->setTag(kTag);
    };
    Node* stays = CountedNode::create();
    runTwo(stays);
    layer->addChild(stays);
    Node* holder = Node::create();
    for (int i = 0; i < kNodes; ++i) {
        Node* n = CountedNode::create();
        runTwo(n);
        holder->addChild(n);
    }
    auto examinedBy = [&](auto&& step) {
        const std::size_t before = actions.entriesExamined();
        step();
        return actions.entriesExamined() - before;
    };
    const std::size_t actionsRun = 2 * kNodes;
    EXPECT_LE(examinedBy([&] { layer->addChild(holder); }), 2 * actionsRun);  // every node resumed
    frames(1);
    Node* middle = holder->getChildren()[kNodes / 2];
    EXPECT_LE(examinedBy([&] {
                  EXPECT_NE(middle->getActionByTag(kTag), nullptr);
                  EXPECT_EQ(middle->getNumberOfRunningActions(), 2u);
                  middle->stopActionByTag(kTag);
              }),
              8u);
    EXPECT_LE(examinedBy([&] { holder->removeFromParentAndCleanup(true); }), 4 * actionsRun);
    EXPECT_EQ(CountedNode::live, 1);
    EXPECT_NE(stays->getActionByTag(kTag), nullptr);
    EXPECT_EQ(stays->getNumberOfRunningActions(), 2u);
    const float x = stays->getPositionX();
    frames(6);
    EXPECT_NEAR(stays->getPositionX(), x + 1, 1e-3);
}

}  // namespace
}  // namespace sprig::test
