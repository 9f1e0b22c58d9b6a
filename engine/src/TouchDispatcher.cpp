// Targeted touch dispatch with priorities, claims and swallowing; handler changes during dispatch are deferred.
#include "sprig/TouchDispatcher.h"

#include <algorithm>

namespace sprig {

// Offers each finger's touch to registered delegates in priority order and lets those that claim
// it follow it until it ends or is cancelled. handleTouch keeps one Touch per finger id in
// touches_, walks a snapshot of handlers_ and records claims in the Handler. Delegates may sign
// up, sign off or change priority from inside a callback: while dispatching_ is above zero the
// handlers are only marked, and sweep settles the list when the outermost dispatch ends.
Touch* Touch::create(int id, Vec2 location) {
    auto* t = new Touch();
    t->id_ = id;
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;  // retained through touchDelegateRetain while registered
    int priority = 0;
    bool swallows = false;
    bool dead = false;
    bool pending = false;  // added during a dispatch: joins with the next event
    unsigned long long order = 0;
    // Finger ids whose Began this delegate accepted; later phases of a finger reach only handlers
    // that hold its id.
    std::vector<int> claimed;
    bool claims(int id) const { return std::find(claimed.begin(), claimed.end(), id) != claimed.end(); }
    void unclaim(int id) { claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end()); }
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    // Dead entries don't count, so a delegate removed and added again within one callback gets a
    // new, pending handler beside its old one.
    for (auto& h : handlers_) {
        if (h->delegate == delegate && !h->dead) return;  // already signed up
    }
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->order = nextOrder_++;
    h->pending = dispatching_ > 0;
    delegate->touchDelegateRetain();
    handlers_.push_back(std::move(h));
    sortHandlers();
}

void TouchDispatcher::sortHandlers() {
    // Lower priority values go first and equal ones keep sign-up order: priorities 0, -1, 0 run as
    // second, first, third.
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto& h : handlers_) {
        if (h->delegate == delegate) h->dead = true;
    }
    if (dispatching_ == 0) sweep();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h->dead = true;
    if (dispatching_ == 0) sweep();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& h) { return !h->dead && h->delegate == delegate; });
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto& h : handlers_)
        if (h->delegate == delegate) h->priority = priority;
    // During a dispatch the value is stored but the running snapshot keeps its order; sweep sorts
    // afterwards.
    if (dispatching_ == 0) sortHandlers();
}

void TouchDispatcher::sweep() {
    std::vector<std::shared_ptr<Handler>> dead;
    auto it = std::stable_partition(handlers_.begin(), handlers_.end(), [](const auto& h) { return !h->dead; });
    dead.assign(it, handlers_.end());
    handlers_.erase(it, handlers_.end());
    // Released after the list is consistent: the release may destroy a layer that signs off again.
    for (auto& h : dead) h->delegate->touchDelegateRelease();
    for (auto& h : handlers_) h->pending = false;
    sortHandlers();
}

void TouchDispatcher::handleTouch(TouchPhase phase, int id, Vec2 location) {
    RefPtr<Touch> touch;
    auto found = touches_.find(id);
    if (phase == TouchPhase::Began) {
        if (found != touches_.end()) {
            phase = TouchPhase::Moved;  // a second "down" of a finger that is down is a move
            touch = found->second;
            touch->moveTo(location);
        } else {
            touch = Touch::create(id, location);
            touches_[id] = touch;
        }
    } else {
        if (found == touches_.end()) return;
        touch = found->second;
        // A cancel keeps the last known position, so the location passed with it is ignored.
        if (phase != TouchPhase::Cancelled) touch->moveTo(location);
        // The finger leaves the map before the callbacks run, so a nested call for the same id
        // can't end it twice; the local touch still holds the object.
        if (phase != TouchPhase::Moved) touches_.erase(found);
    }

    // A count and not a flag, since a callback may call handleTouch again; only the outermost call
    // brings it back to zero and sweeps.
    ++dispatching_;
    const std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
    for (const auto& h : snapshot) {
        if (h->dead || h->pending) continue;
        // Keeps the handler alive through its own call even if it signs off inside it.
        h->delegate->touchDelegateRetain();
        bool stop = false;
        if (phase == TouchPhase::Began) {
            if (h->delegate->onTouchBegan(touch.get())) {
                h->claimed.push_back(id);
                stop = h->swallows;
            }
        } else if (h->claims(id)) {
            switch (phase) {
            case TouchPhase::Moved:
                h->delegate->onTouchMoved(touch.get());
                break;
            case TouchPhase::Ended:
                // Given up before the callback, so a new claim on the same id made inside it isn't
                // erased afterwards.
                h->unclaim(id);
                h->delegate->onTouchEnded(touch.get());
                break;
            case TouchPhase::Cancelled:
                h->unclaim(id);
                h->delegate->onTouchCancelled(touch.get());
                break;
            case TouchPhase::Began:
                break;
            }
            stop = h->swallows;
        }
        h->delegate->touchDelegateRelease();
        if (stop) break;
    }
    --dispatching_;
    if (dispatching_ == 0) {
        sweep();
    }
}

void TouchDispatcher::cancelAll() {
    std::vector<std::pair<int, Vec2>> down;
    // Copied first, because handleTouch erases from touches_ and would break a loop over the map
    // itself.
    for (auto& [id, t] : touches_) down.emplace_back(id, t->getLocation());
    for (auto& [id, loc] : down) handleTouch(TouchPhase::Cancelled, id, loc);
}

}  // namespace sprig
