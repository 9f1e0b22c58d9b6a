// Timed actions run on nodes: moves, jumps, fades, scaling, delays, call-backs, sequences, repeats, progress.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "sprig/Ref.h"
#include "sprig/Types.h"

namespace sprig {

class Node;

// An action changes its target over time. step(dt) advances it and returns the part of dt it did not need (all of
// dt once it is done), which lets a sequence carry the rest of a long frame into its next action.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called when the action is started on `target` (captures the start state).
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the unused time.
    virtual double step(double dt) = 0;
    // A flag each kind of action keeps, not a call: the manager and every sequence and repeat ask it every step.
    bool isDone() const { return done_; }
    // Called when the action is removed from its target, finished or not.
    virtual void stop();
    virtual double duration() const { return 0; }
    // A fresh, unstarted copy (used by repeats).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The action this one steps into (a sequence's current action, a repeat's round), or null. The action manager
    // reads a chain of these a few entries ahead of stepping it, so that it is in the cache by then.
    Action* inner() const { return inner_; }

protected:
    Node* target_ = nullptr;   // not owned: a node stops its actions before it goes away
    Action* inner_ = nullptr;  // owned (retained) by the subclass that sets it
    int tag_ = kInvalidTag;
    bool done_ = false;
};

// An action that happens at once (call-backs); it is done after its first step and uses none of the time.
class ActionInstant : public Action {
public:
    double step(double dt) override;
    void startWithTarget(Node* target) override;
    virtual void execute() = 0;
};

// An action spread over `duration` seconds; update(t) is called with the progress t in [0, 1].
class ActionInterval : public Action {
public:
    double step(double dt) override;
    void startWithTarget(Node* target) override;
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    void setDuration(double d) { duration_ = d > 0 ? d : 0; }
    double duration_ = 0;
    double elapsed_ = 0;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 offset);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 start_, offset_;
};

// Hops along `offset` in `jumps` parabolic jumps of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 offset, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 start_, offset_;
    float height_ = 0;
    int jumps_ = 1;
};

// Opacity from 0 to 255.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
    Action* clone() const override;
};

// Opacity from 255 to 0.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
    Action* clone() const override;
};

// Opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, int opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float from_ = 255, to_ = 255;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    Action* clone() const override;

private:
    float byX_ = 1, byY_ = 1;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    Action* clone() const override;
};

// Nodes that show a percentage (the progress bar) implement this so ProgressTo can drive them.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

// Percentage from its value at the start to `percent` (0-100). On a node that is no ProgressTarget it logs one
// line and does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    ProgressTarget* progress_ = nullptr;
    float from_ = 0, to_ = 0;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void execute() override;
    Action* clone() const override;

private:
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void execute() override;
    Action* clone() const override;

private:
    std::function<void(Node*)> fn_;
};

// Calls fn(target, data). The action retains data from create() until the action itself is destroyed, so a
// value handed to a delayed call-back stays alive without anyone retaining it by hand.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, Ref*)> fn, Ref* data);
    ~CallFuncND() override;
    void execute() override;
    Action* clone() const override;
    Ref* getData() const { return data_; }

private:
    std::function<void(Node*, Ref*)> fn_;
    Ref* data_ = nullptr;
};

// Runs its actions one after another. Time left over when one ends goes to the next in the same step, and
// instant actions in a row all run in that step, in order.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void update(float) override {}
    Action* clone() const override;

private:
    // What a step reads first, next to the base's fields: the current action is the base's inner_ (null once the
    // sequence is over or stopped), so a steady step touches neither the list nor the index.
    bool currentStarted_ = false;
    std::vector<Action*> actions_;  // retained
    std::size_t current_ = 0;
};

// Restarts its action whenever it ends, carrying the left-over time; never done. An inner action of no duration
// runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    Action* clone() const override;

private:
    Action* original_ = nullptr;  // retained; cloned for every round
    Action* current_ = nullptr;   // retained
    bool stopped_ = false;
    bool instantRound_ = false;  // the original takes no time (read at start, not from the original every step)
};

// Runs its action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(Action* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    void update(float) override {}
    Action* clone() const override;

private:
    Action* original_ = nullptr;
    Action* current_ = nullptr;  // one copy of the action, started again for every round
    bool currentStarted_ = false;
    unsigned times_ = 1;
    unsigned rounds_ = 0;
    bool stopped_ = false;
};

}  // namespace sprig
