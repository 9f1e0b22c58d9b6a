// Targeted touch dispatch: handlers by priority, claiming on began, optional swallowing, safe re-entrant changes.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sprig/Ref.h"
#include "sprig/Types.h"

namespace sprig {

// One finger. Locations are in world points, origin bottom-left.
class Touch : public Ref {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    static Touch* create(int id, Vec2 location);
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// What a targeted handler implements. A handler that returns false from began gets nothing more of that touch.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
    // The dispatcher holds a reference to every registered handler through these.
    virtual void touchDelegateRetain() = 0;
    virtual void touchDelegateRelease() = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Lower priority values are served first; equal priorities in the order registered. A handler that claims a
// touch (began returned true) and swallows ends the search for that touch. Handlers added while a touch event is
// being dispatched take part from the next event; handlers removed meanwhile get no further calls.
class TouchDispatcher {
public:
    static constexpr int kMenuPriority = -128;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    // Changes the priority of a registered handler.
    void setPriority(int priority, TouchDelegate* delegate);

    // Feeds one finger event. Began for an id that is already down is taken as a move; moved / ended / cancelled
    // for an unknown id are ignored.
    void handleTouch(TouchPhase phase, int id, Vec2 location);
    // Cancels every finger that is down (claimed handlers get cancelled).
    void cancelAll();

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

private:
    struct Handler;
    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, RefPtr<Touch>> touches_;
    int dispatching_ = 0;
    unsigned long long nextOrder_ = 0;
    void sweep();
    void sortHandlers();
};

}  // namespace sprig
