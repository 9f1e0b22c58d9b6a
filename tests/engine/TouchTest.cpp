// Touch dispatch: priority, swallowing, declined touches, handlers changed during dispatch, layers signing up.
#include "EngineFixture.h"

namespace sprig::test {
namespace {

using Touches = EngineTest;

// A layer that logs every callback with its name and claims or declines touches as told.
class Probe : public Layer {
public:
    std::string name;
    std::vector<std::string>* journal = nullptr;
    bool claim = true;
    int priority = 0;
    bool swallow = false;
    std::function<void()> onBegan;

    static Probe* make(const std::string& name, std::vector<std::string>& journal, int priority, bool swallow,
                       bool claim = true) {
        auto* p = makeAutoreleased<Probe>();
        p->name = name;
        p->journal = &journal;
        p->priority = priority;
        p->swallow = swallow;
        p->claim = claim;
        return p;
    }
    void registerWithTouchDispatcher() override {
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, priority, swallow);
    }
    bool onTouchBegan(Touch*) override {
        journal->push_back(name + ".began");
        if (auto f = onBegan) f();  // a copy: the handler may replace itself
        return claim;
    }
    void onTouchMoved(Touch*) override { journal->push_back(name + ".moved"); }
    void onTouchEnded(Touch*) override { journal->push_back(name + ".ended"); }
    void onTouchCancelled(Touch*) override { journal->push_back(name + ".cancelled"); }
};

void touch(TouchPhase phase, float x = 10, float y = 10) {
    Director::getInstance().queueTouch(phase, 0, {x, y});
    Director::getInstance().mainLoop(kStep);
}

TEST_F(Touches, PriorityOrderSwallowingAndDeclinedBegan) {
    Layer* root = runLayer();
    std::vector<std::string> j;
    // Registered out of order on purpose; equal priorities are served in the order they signed up.
    Probe* late = Probe::make("late", j, 5, false);
    Probe* decliner = Probe::make("decliner", j, -10, false, false);
    Probe* first = Probe::make("first", j, 0, false);
    Probe* second = Probe::make("second", j, 0, true);
    for (Probe* p : {late, decliner, first, second}) {
        p->setTouchEnabled(true);
        root->addChild(p);
    }
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_EQ(j, (std::vector<std::string>{"decliner.began", "first.began", "second.began", "first.moved",
                                           "second.moved", "first.ended", "second.ended"}));
    // A cancelled touch reaches only those that claimed it.
    j.clear();
    second->claim = false;
    touch(TouchPhase::Began);
    touch(TouchPhase::Cancelled);
    EXPECT_EQ(j, (std::vector<std::string>{"decliner.began", "first.began", "second.began", "late.began",
                                           "first.cancelled", "late.cancelled"}));
}

TEST_F(Touches, HandlersAddedOrRemovedDuringDispatchAreSafe) {
    Layer* root = runLayer();
    std::vector<std::string> j;
    Probe* a = Probe::make("a", j, 0, false);
    Probe* b = Probe::make("b", j, 1, false);
    Probe* c = Probe::make("c", j, -1, false);
    a->setTouchEnabled(true);
    b->setTouchEnabled(true);
    root->addChild(a);
    root->addChild(b);
    // a's began removes b from the tree (freeing it) and signs c up: b gets nothing, c joins from the next touch.
    a->onBegan = [&] {
        b->removeFromParent();
        c->setTouchEnabled(true);
        root->addChild(c);
        a->onBegan = nullptr;
    };
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(j, (std::vector<std::string>{"a.began", "a.ended"}));
    j.clear();
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(j, (std::vector<std::string>{"c.began", "a.began", "c.ended", "a.ended"}));
    // A handler that removes itself inside its own callback survives the call.
    j.clear();
    c->onBegan = [&] { c->removeFromParent(); };
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(j, (std::vector<std::string>{"c.began", "a.began", "a.ended"}));
}

TEST_F(Touches, TouchEnabledFlagSignsALayerUpAndOff) {
    Layer* root = runLayer();
    std::vector<std::string> j;
    Probe* p = Probe::make("p", j, 0, false);
    p->setTouchEnabled(true);
    TouchDispatcher& td = Director::getInstance().getTouchDispatcher();
    EXPECT_FALSE(td.isRegistered(p));  // only while running
    root->addChild(p);
    EXPECT_TRUE(td.isRegistered(p));
    p->setTouchEnabled(false);
    EXPECT_FALSE(td.isRegistered(p));
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_TRUE(j.empty());
    p->setTouchEnabled(true);
    EXPECT_TRUE(td.isRegistered(p));
    p->removeFromParent();
    EXPECT_FALSE(td.isRegistered(p));
}

}  // namespace
}  // namespace sprig::test
