// Per-target timed callbacks: every frame, every interval, once after a delay; safe to change from a callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sprig {

class Ref;
using SchedulerFunc = std::function<void(float dt)>;

// Callbacks are keyed by (target, key): scheduling a key again replaces the old entry. A target that is paused
// (a node not in the running scene) keeps its entries but gets no calls. A callback added from inside an update
// first runs in the next update; one added between updates runs in the next update with dt 0 for its first call,
// so its time is counted from the moment it was scheduled. The scheduler does not own targets but keeps the target
// alive while its callback runs.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = ~0u;

    // interval 0 = every frame (fn gets the frame's dt); interval > 0 = whenever that much time has passed
    // (fn gets the interval; a long frame may fire several times). repeat = number of extra calls after the first;
    // delay = time before the first call.
    void schedule(SchedulerFunc fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void scheduleOnce(SchedulerFunc fn, Ref* target, float delay, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);

    void update(double dt);

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
    bool updating_ = false;
    void sweep();
};

}  // namespace sprig
