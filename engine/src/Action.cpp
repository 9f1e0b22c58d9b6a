// The timed actions: intervals, instants, sequences and repeats, with left-over time carried forward.
#include "sprig/Action.h"

#include <algorithm>
#include <cmath>

#include "sprig/Log.h"
#include "sprig/Node.h"

namespace sprig {

namespace {
// Six frames of 1/60 s add up to about 0.1, while 0.1f is really 0.1000000015, so without this
// slack the action would need a seventh frame. RepeatForever also uses it as the limit below which
// a round counts as taking no time.
constexpr double kEpsilon = 1e-6;  // an action whose float duration is reached exactly by summed frames ends then

// Leaves the reference made by new to autorelease, so whoever keeps the action must retain it, as
// the sequence and repeat factories below do with theirs. Being a template, it gives each factory
// back its own concrete type.
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() {}

// ---- instants ----

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// Hands back the whole of dt because a call takes no time, so a sequence goes on to its next
// action within the same step. done_ is set before execute(), so a step made from inside the
// call-back does not run it again.
double ActionInstant::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

// ---- intervals ----

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the time the action did not need. With a duration of 0.5, 0.49 elapsed and a dt of 0.03,
// it finishes and returns 0.02. The last update gets exactly 1, so the end value is reached
// whatever the frame times were.
double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kEpsilon >= duration_) {
        done_ = true;
        const double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        update(1.0f);
        return left;
    }
    // Reached only while duration_ exceeds elapsed_ by more than kEpsilon. An action of zero
    // duration finishes in the branch above, even on a step of 0, and never divides by zero.
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

MoveTo* MoveTo::create(float d, Vec2 position) {
    auto* a = new MoveTo();
    a->setDuration(d);
    a->end_ = position;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so that a move later in a sequence sets out from
    // where the earlier actions left the node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) { target_->setPosition(start_ + (end_ - start_) * t); }
Action* MoveTo::clone() const { return MoveTo::create(static_cast<float>(duration_), end_); }

MoveBy* MoveBy::create(float d, Vec2 offset) {
    auto* a = new MoveBy();
    a->setDuration(d);
    a->offset_ = offset;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken afresh at each start, which makes repeated rounds add up: an offset of (10, 0) run
    // three times ends 30 points to the right.
    start_ = target->getPosition();
}
// Sets an absolute position worked out from start_, so a position given to the node by anything
// else during the move is overwritten at the next step.
void MoveBy::update(float t) { target_->setPosition(start_ + offset_ * t); }
Action* MoveBy::clone() const { return MoveBy::create(static_cast<float>(duration_), offset_); }

JumpBy* JumpBy::create(float d, Vec2 offset, float height, int jumps) {
    auto* a = new JumpBy();
    a->setDuration(d);
    a->offset_ = offset;
    a->height_ = height;
    // With 0 jumps the arc would be flat, and a negative count would make frac negative and carry
    // the node below the line.
    a->jumps_ = jumps > 0 ? jumps : 1;
    return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    // Each jump is a parabola over its share of the time; the node lands on the straight line at every jump end.
    double frac = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    if (t >= 1.0f) frac = 0;
    // 4 * frac * (1 - frac) is 0 at both ends of a jump and 1 in its middle. With height 50 and 2
    // jumps, t = 0.25 gives frac 0.5 and y = 50, and t = 0.5 gives frac 0 and y = 0.
    const float y = static_cast<float>(height_ * 4.0 * frac * (1.0 - frac));
    target_->setPosition(start_.x + offset_.x * t, start_.y + offset_.y * t + y);
}
Action* JumpBy::clone() const { return JumpBy::create(static_cast<float>(duration_), offset_, height_, jumps_); }

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->setDuration(d);
    return autoreleased(a);
}
// Runs from 0 whatever opacity the node had, so a half-faded node drops to transparent first.
// FadeTo is the one that begins at the current opacity.
void FadeIn::update(float t) { target_->setOpacity(static_cast<int>(std::lround(255.0f * t))); }
Action* FadeIn::clone() const { return FadeIn::create(static_cast<float>(duration_)); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->setDuration(d);
    return autoreleased(a);
}
void FadeOut::update(float t) { target_->setOpacity(static_cast<int>(std::lround(255.0f * (1.0f - t)))); }
Action* FadeOut::clone() const { return FadeOut::create(static_cast<float>(duration_)); }

FadeTo* FadeTo::create(float d, int opacity) {
    auto* a = new FadeTo();
    a->setDuration(d);
    // Clamping here keeps the interpolated values within range too, provided the node's own
    // opacity is. The float holds a whole number, so the cast back in clone() loses nothing.
    a->to_ = static_cast<float>(std::clamp(opacity, 0, 255));
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = static_cast<float>(target->getOpacity());
}
void FadeTo::update(float t) { target_->setOpacity(static_cast<int>(std::lround(from_ + (to_ - from_) * t))); }
Action* FadeTo::clone() const { return FadeTo::create(static_cast<float>(duration_), static_cast<int>(to_)); }

ScaleTo* ScaleTo::create(float d, float scale) { return create(d, scale, scale); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->setDuration(d);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}
Action* ScaleTo::clone() const { return ScaleTo::create(static_cast<float>(duration_), endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->setDuration(d);
    a->byX_ = sx;
    a->byY_ = sy;
    return autoreleased(a);
}
// The base call must come first, as it reads the scale that the end is computed from: a node at 2
// scaled by 1.5 ends at 3. ScaleTo's update then does the rest. Repeated rounds multiply, so a
// factor of 2 gives 2, 4, 8 from a scale of 1.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
// Copies the factors and not endX_ and endY_, which belong to one run and are computed again when
// the copy starts.
Action* ScaleBy::clone() const { return ScaleBy::create(static_cast<float>(duration_), byX_, byY_); }

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->setDuration(d);
    return autoreleased(a);
}
Action* DelayTime::clone() const { return DelayTime::create(static_cast<float>(duration_)); }

ProgressTo* ProgressTo::create(float d, float percent) {
    auto* a = new ProgressTo();
    a->setDuration(d);
    a->to_ = std::clamp(percent, 0.0f, 100.0f);
    return autoreleased(a);
}
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    progress_ = dynamic_cast<ProgressTarget*>(target);
    // On such a node the action still runs for its full duration, with update() doing nothing, so
    // the timing of a sequence around it does not change.
    if (!progress_) {
        log("ProgressTo: %s shows no percentage; ignored", target ? target->className() : "null");
        return;
    }
    from_ = progress_->getPercentage();
}
void ProgressTo::update(float t) {
    if (progress_) progress_->setPercentage(from_ + (to_ - from_) * t);
}
Action* ProgressTo::clone() const { return ProgressTo::create(static_cast<float>(duration_), to_); }

// ---- call-backs ----

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFunc::execute() {
    if (fn_) fn_();
}
Action* CallFunc::clone() const { return CallFunc::create(fn_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFuncN::execute() {
    if (fn_) fn_(target_);
}
Action* CallFuncN::clone() const { return CallFuncN::create(fn_); }

CallFuncND* CallFuncND::create(std::function<void(Node*, Ref*)> fn, Ref* data) {
    auto* a = new CallFuncND();
    a->fn_ = std::move(fn);
    a->data_ = data;
    // Balanced by the release in the destructor. A clone goes through create() and so takes a
    // reference of its own.
    if (data) data->retain();
    return autoreleased(a);
}
CallFuncND::~CallFuncND() {
    if (data_) data_->release();
}
void CallFuncND::execute() {
    if (fn_) fn_(target_, data_);
}
Action* CallFuncND::clone() const { return CallFuncND::create(fn_, data_); }

// ---- sequence ----

Sequence* Sequence::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

// Holds the given actions themselves, not copies, so their running state is shared with anything
// else that uses them; clone() gives an independent sequence. A list that is empty, or holds only
// nulls, makes a sequence that is done from the outset.
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (Action* a : actions) {
        if (!a) continue;  // a failed factory must not take the whole chain down
        a->retain();
        s->actions_.push_back(a);
        total += a->duration();
    }
    s->setDuration(total);
    s->inner_ = s->actions_.empty() ? nullptr : s->actions_.front();
    s->done_ = s->actions_.empty();
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

// Does not start the first action; step() starts each one when its turn comes, so that it reads
// the node's state at that moment.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    inner_ = actions_.empty() ? nullptr : actions_.front();
    done_ = actions_.empty();
}

double Sequence::step(double dt) {
    RefPtr<Sequence> keep(this);  // a call-back may stop this very sequence
    double left = dt;
    while (inner_ != nullptr) {
        Action* a = inner_;  // actions_[current_], kept on the sequence so that a step reads no list
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // Each action gets what the one before left over. If a delay needs 0.02 more and dt is
        // 0.05, the next action starts in this same step with 0.03, so a chain does not drift by
        // part of a frame at every joint.
        left = a->step(left);
        if (inner_ == nullptr) break;  // stopped from inside the call-back
        if (!a->isDone()) return 0;
        a->stop();
        ++current_;
        currentStarted_ = false;
        inner_ = current_ < actions_.size() ? actions_[current_] : nullptr;
    }
    elapsed_ = duration_;
    done_ = true;
    return left;
}

// Passes the stop on only to an action that has started and not yet been retired, so stopping a
// finished sequence stops nothing twice. Clearing inner_ is also what tells a step() still on the
// call stack to leave its loop.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    current_ = actions_.size();
    currentStarted_ = false;
    inner_ = nullptr;
    done_ = true;
}

Action* Sequence::clone() const {
    std::vector<Action*> copies;
    copies.reserve(actions_.size());
    for (Action* a : actions_) copies.push_back(a->clone());
    return Sequence::create(copies);
}

// ---- repeats ----

RepeatForever* RepeatForever::create(Action* action) {
    auto* r = new RepeatForever();
    // Kept as a pattern: it is cloned and asked for its duration, but never started or stepped
    // itself. The running is done by the copy in current_.
    r->original_ = action;
    if (action) action->retain();
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (current_) current_->release();
    if (original_) original_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    if (current_) current_->release();
    // Cleared before the check for an original, so that without one step() finds no copy and does
    // nothing.
    current_ = inner_ = nullptr;
    if (!original_) return;
    instantRound_ = original_->duration() <= kEpsilon;
    current_ = inner_ = original_->clone();
    current_->retain();
    current_->startWithTarget(target);
}

// Spends dt over as many rounds as it covers: with rounds of 0.1 and a dt of 0.25, two rounds end
// and the third is 0.05 in. It returns 0 on every path, leaving no time to pass on.
double RepeatForever::step(double dt) {
    if (!current_) return 0;
    RefPtr<RepeatForever> keep(this);
    double left = dt;
    for (int guard = 0; guard < 100000; ++guard) {
        left = current_->step(left);
        if (stopped_ || !current_->isDone()) return 0;
        // The round's copy starts again (every action resets itself in startWithTarget): a blinking hint
        // repeats for ever without allocating a new copy each round.
        current_->stop();
        current_->startWithTarget(target_);
        if (instantRound_ || left <= 0) return 0;  // one round a step when it takes no time
    }
    // Reached after 100000 rounds in one step. The time still left is dropped, which bounds the
    // work when rounds are very short and dt is long.
    return 0;
}

// Does not release the copy, because the stop may come from a call-back running inside
// current_->step(). The copy goes at the next start or in the destructor.
void RepeatForever::stop() {
    stopped_ = true;
    if (current_) current_->stop();
}

Action* RepeatForever::clone() const { return RepeatForever::create(original_ ? original_->clone() : nullptr); }

Repeat* Repeat::create(Action* action, unsigned times) {
    auto* r = new Repeat();
    r->original_ = action;
    if (action) action->retain();
    r->times_ = times;
    r->done_ = !action || times == 0;
    r->setDuration(action ? action->duration() * times : 0);
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (current_) current_->release();
    if (original_) original_->release();
}

// Leaves a copy from an earlier run in place; with currentStarted_ false, step() starts it again
// instead of cloning. The first clone is also made there, not here.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    done_ = !original_ || times_ == 0;
    stopped_ = false;
    currentStarted_ = false;
}

// Rounds that take no time all run within one step, since times_ bounds the loop, whereas
// RepeatForever runs one such round a step.
double Repeat::step(double dt) {
    RefPtr<Repeat> keep(this);
    double left = dt;
    while (!isDone()) {
        if (!current_) {
            current_ = inner_ = original_->clone();
            current_->retain();
            current_->startWithTarget(target_);
        } else if (!currentStarted_) {
            current_->startWithTarget(target_);  // the next round reuses the copy (every action resets itself)
        }
        currentStarted_ = true;
        left = current_->step(left);
        // Tested before the round is counted, so a call-back that stops the repeat leads to no
        // further stop or start of the copy.
        if (stopped_) return 0;
        if (!current_->isDone()) return 0;
        current_->stop();
        currentStarted_ = false;
        done_ = ++rounds_ >= times_;
    }
    // What the last round did not need: three rounds of 0.1 given a dt of 0.35 return 0.05, which
    // an enclosing sequence passes to its next action.
    return left;
}

void Repeat::stop() {
    stopped_ = true;
    if (current_) current_->stop();
}

Action* Repeat::clone() const { return Repeat::create(original_ ? original_->clone() : nullptr, times_); }

}  // namespace sprig
