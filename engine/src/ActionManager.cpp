// The action manager: steps every running action once per frame and retires finished ones.
#include "sprig/ActionManager.h"

#include <algorithm>

#include "sprig/Action.h"
#include "sprig/Node.h"

namespace sprig {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAll(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    entries_.push_back({action, target, paused, false, !updating_});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (!e.dead && e.action == action) {
            e.dead = true;
            e.action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_) {
        if (!e.dead && e.target == target) {
            e.dead = true;
            e.action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_) {
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            e.dead = true;
            e.action->stop();
            break;
        }
    }
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return !e.dead && e.target == target; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::removeAll() {
    for (auto& e : entries_) {
        if (!e.dead) {
            e.dead = true;
            e.action->stop();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::sweep() {
    // Entries are taken out before they are destroyed: destroying an action may release nodes whose cleanup
    // comes back here.
    std::vector<Action*> dead;
    auto kept = entries_.begin();
    for (auto& e : entries_) {
        if (e.dead) {
            dead.push_back(e.action);
        } else {
            *kept++ = e;
        }
    }
    entries_.erase(kept, entries_.end());
    for (Action* a : dead) a->release();
}

void ActionManager::update(double dtIn) {
    const bool outer = !updating_;
    updating_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Entries are only swept once the outer update is over, so index i names this entry all through its step,
        // even if the list grows meanwhile (an action started from a call-back) and moves.
        // The action and node a few entries on are asked for from memory now: with thousands running, each is
        // seldom in the cache, and stepping these few hides the wait.
        constexpr std::size_t kAhead = 4;
        if (i + kAhead < entries_.size()) {
            __builtin_prefetch(entries_[i + kAhead].action);
            __builtin_prefetch(entries_[i + kAhead].target);
        }
        Entry& e = entries_[i];
        if (e.dead || e.paused) continue;
        double dt = dtIn;
        if (e.fresh) {
            e.fresh = false;
            dt = 0;
        }
        Action* action = e.action;
        RefPtr<Node> keepTarget(e.target);  // a call-back may remove the node that runs it
        RefPtr<Action> keepAction(action);
        action->step(dt);
        Entry& after = entries_[i];  // the step may have moved the list
        if (!after.dead && action->isDone()) {
            after.dead = true;
            action->stop();
        }
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

}  // namespace sprig
