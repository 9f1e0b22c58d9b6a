// The scheduler: keyed per-target callbacks with intervals, repeats and delays.
#include "sprig/Scheduler.h"

#include <algorithm>

#include "sprig/Ref.h"

namespace sprig {

namespace {
constexpr double kEpsilon = 1e-6;  // float frame lengths summed must still meet a deadline they reach exactly
}

struct Scheduler::Entry {
    SchedulerFunc fn;
    Ref* target = nullptr;
    std::string key;
    double interval = 0;
    unsigned repeat = 0;  // extra calls after the first; kRepeatForever = no end
    double delay = 0;
    bool paused = false;
    bool dead = false;
    bool fresh = false;    // added between updates: its first update counts no time
    bool started = false;  // the delay has passed
    double elapsed = 0;
    unsigned calls = 0;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerFunc fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    for (auto& e : entries_) {
        if (!e->dead && e->target == target && e->key == key) e->dead = true;  // replaced
    }
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->target = target;
    e->key = key;
    e->interval = interval > 0 ? interval : 0;
    e->repeat = repeat;
    e->delay = delay > 0 ? delay : 0;
    e->started = e->delay <= 0;
    e->paused = paused;
    e->fresh = !updating_;
    entries_.push_back(std::move(e));
}

void Scheduler::scheduleOnce(SchedulerFunc fn, Ref* target, float delay, const std::string& key) {
    // The delay is the wait before the one call; interval plays no part.
    schedule(std::move(fn), target, 0, 0, delay > 0 ? delay : 0, false, key);
    // An explicitly once-only entry with no delay still waits for the next update.
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (auto& e : entries_)
        if (e->target == target && e->key == key) e->dead = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& e : entries_)
        if (e->target == target) e->dead = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_) e->dead = true;
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->dead && e->target == target && e->key == key; });
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = false;
}

void Scheduler::sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

void Scheduler::update(double dtIn) {
    const bool outer = !updating_;
    updating_ = true;
    // Entries added by a callback are appended past `count`, so they first run in the next update.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        std::shared_ptr<Entry> e = entries_[i];  // keeps the entry (and its function) alive through the call
        if (e->dead || e->paused) continue;
        double dt = dtIn;
        if (e->fresh) {
            e->fresh = false;
            dt = 0;
        }
        e->elapsed += dt;
        auto call = [&](double passed) {
            Ref* target = e->target;
            if (target) target->retain();
            e->fn(static_cast<float>(passed));
            if (target) target->release();
        };
        if (!e->started) {
            if (e->elapsed + kEpsilon < e->delay) continue;
            e->started = true;
            const double passed = e->elapsed;
            e->elapsed -= e->delay;
            if (e->elapsed < 0) e->elapsed = 0;
            const bool last = e->repeat != kRepeatForever && e->calls >= e->repeat;
            ++e->calls;
            if (last) e->dead = true;  // marked first, so the callback may schedule the same key again
            call(passed);
            if (e->interval <= 0) {
                e->elapsed = 0;
                continue;
            }
        }
        if (e->dead) continue;
        if (e->interval <= 0) {
            const bool last = e->repeat != kRepeatForever && e->calls >= e->repeat;
            ++e->calls;
            if (last) e->dead = true;
            e->elapsed = 0;
            call(dt);
            continue;
        }
        while (!e->dead && !e->paused && e->elapsed + kEpsilon >= e->interval) {
            e->elapsed -= e->interval;
            if (e->elapsed < 0) e->elapsed = 0;
            const bool last = e->repeat != kRepeatForever && e->calls >= e->repeat;
            ++e->calls;
            if (last) e->dead = true;
            call(e->interval);
        }
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

}  // namespace sprig
