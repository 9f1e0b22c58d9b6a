// The action manager: steps every running action once per frame and retires finished ones.
#include "sprig/ActionManager.h"

#include <algorithm>

#include "sprig/Action.h"
#include "sprig/Node.h"

namespace sprig {

struct ActionManager::Entry {
    Action* action = nullptr;  // retained until the entry is swept
    Node* target = nullptr;
    bool paused = false;
    bool dead = false;
    bool fresh = false;
    ~Entry() {
        if (action) action->release();
    }
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAll(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto e = std::make_shared<Entry>();
    action->retain();
    e->action = action;
    e->target = target;
    e->paused = paused;
    e->fresh = !updating_;
    entries_.push_back(e);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (!e->dead && e->action == action) {
            e->dead = true;
            e->action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_) {
        if (!e->dead && e->target == target) {
            e->dead = true;
            e->action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) {
            e->dead = true;
            e->action->stop();
            break;
        }
    }
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e->dead && e->target == target && e->action->getTag() == tag) return e->action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const auto& e) { return !e->dead && e->target == target; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = false;
}

void ActionManager::removeAll() {
    for (auto& e : entries_) {
        if (!e->dead) {
            e->dead = true;
            e->action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::sweep() {
    // Entries are taken out before they are destroyed: destroying an action may release nodes whose cleanup
    // comes back here.
    std::vector<std::shared_ptr<Entry>> dead;
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; });
    dead.assign(std::make_move_iterator(it), std::make_move_iterator(entries_.end()));
    entries_.erase(it, entries_.end());
    dead.clear();
}

void ActionManager::update(double dtIn) {
    const bool outer = !updating_;
    updating_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Entries are only swept once the outer update is over, so the entry outlives this step even if the
        // list grows (an action started from a call-back) and moves its pointers.
        Entry* e = entries_[i].get();
        if (e->dead || e->paused) continue;
        double dt = dtIn;
        if (e->fresh) {
            e->fresh = false;
            dt = 0;
        }
        RefPtr<Node> keepTarget(e->target);  // a call-back may remove the node that runs it
        RefPtr<Action> keepAction(e->action);
        e->action->step(dt);
        if (!e->dead && e->action->isDone()) {
            e->dead = true;
            e->action->stop();
        }
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

}  // namespace sprig
