// The action manager: steps every running action once per frame and retires finished ones.
#include "sprig/ActionManager.h"

#include "sprig/Action.h"
#include "sprig/Node.h"

namespace sprig {

// Held while a call walks or changes the entries: the outermost one, when it ends outside an update, releases what
// was retired and compacts the array once most of it is dead.
class ActionManager::Busy {
public:
    explicit Busy(ActionManager& m) : m_(m) { ++m_.depth_; }
    ~Busy() {
        if (m_.depth_ == 1 && !m_.updating_) {
            m_.releaseRetired();
            if (m_.deadCount_ > 16 && m_.deadCount_ * 2 > m_.entries_.size()) m_.sweep();
        }
        --m_.depth_;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ActionManager& m_;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAll(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({action, target, kNone, paused, false, !updating_});
    if (target->lastAction_ == kNone) {
        target->firstAction_ = index;
    } else {
        entries_[target->lastAction_].next = index;
    }
    target->lastAction_ = index;
    action->startWithTarget(target);
}

void ActionManager::kill(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.dead) return;  // removeAll, called from a stop, reached it first
    Action* action = e.action;
    e.dead = true;
    e.action = nullptr;
    e.next = kNone;
    ++deadCount_;
    retired_.push_back(action);
    action->stop();  // may start or stop other actions: `e` is not used past here
}

void ActionManager::unlinkAndKill(std::uint32_t index) {
    Node* target = entries_[index].target;
    std::uint32_t before = kNone;
    for (std::uint32_t i = target->firstAction_; i != index; i = entries_[i].next) {
        ++examined_;
        before = i;
    }
    const std::uint32_t after = entries_[index].next;
    if (before == kNone) {
        target->firstAction_ = after;
    } else {
        entries_[before].next = after;
    }
    if (target->lastAction_ == index) target->lastAction_ = before;
    kill(index);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    Busy busy(*this);
    Node* target = action->getTarget();
    for (std::uint32_t i = target->firstAction_; i != kNone;) {
        ++examined_;
        const std::uint32_t next = entries_[i].next;
        if (entries_[i].action == action) unlinkAndKill(i);
        i = next;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || target->firstAction_ == kNone) return;
    Busy busy(*this);
    // The chain is taken off the node first: an action's stop may start new ones on it, which belong to a new chain.
    std::uint32_t i = target->firstAction_;
    target->firstAction_ = target->lastAction_ = kNone;
    while (i != kNone) {
        ++examined_;
        const std::uint32_t next = entries_[i].next;
        kill(i);
        i = next;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    Busy busy(*this);
    for (std::uint32_t i = target->firstAction_; i != kNone; i = entries_[i].next) {
        ++examined_;
        if (entries_[i].action->getTag() == tag) {
            unlinkAndKill(i);
            break;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target) return nullptr;
    for (std::uint32_t i = target->firstAction_; i != kNone; i = entries_[i].next) {
        ++examined_;
        if (entries_[i].action->getTag() == tag) return entries_[i].action;
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    if (!target) return n;
    for (std::uint32_t i = target->firstAction_; i != kNone; i = entries_[i].next) {
        ++examined_;
        ++n;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    for (std::uint32_t i = target->firstAction_; i != kNone; i = entries_[i].next) {
        ++examined_;
        entries_[i].paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (std::uint32_t i = target->firstAction_; i != kNone; i = entries_[i].next) {
        ++examined_;
        entries_[i].paused = false;
    }
}

void ActionManager::removeAll() {
    Busy busy(*this);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        ++examined_;
        e.target->firstAction_ = e.target->lastAction_ = kNone;
        kill(i);
    }
}

void ActionManager::releaseRetired() {
    // In the order retired; a release may retire more, which this loop reaches too.
    for (std::size_t k = 0; k < retired_.size(); ++k) retired_[k]->release();
    retired_.clear();
}

void ActionManager::sweep() {
    std::size_t kept = 0;
    for (Entry& e : entries_)
        if (!e.dead) entries_[kept++] = e;
    entries_.resize(kept);
    deadCount_ = 0;
    for (Entry& e : entries_) e.target->firstAction_ = e.target->lastAction_ = kNone;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.next = kNone;
        if (e.target->lastAction_ == kNone) {
            e.target->firstAction_ = i;
        } else {
            entries_[e.target->lastAction_].next = i;
        }
        e.target->lastAction_ = i;
    }
}

void ActionManager::readAhead(std::size_t i) const {
    // With thousands running, an entry's action, its node and the actions it steps into are seldom in the cache.
    // Each is asked for from memory some entries before it is stepped, one link of the chain at a time: the action
    // sixteen entries on, the one it steps into ten on (its own line has arrived by then), the next five on, so
    // that stepping the entries between hides every wait. An action takes two lines; a node's first holds what a
    // step changes.
    const auto fetch = [](const Action* a) {
        __builtin_prefetch(a);
        __builtin_prefetch(reinterpret_cast<const char*>(a) + 64);
    };
    const std::size_t n = entries_.size();
    if (i + 16 < n) {
        if (const Action* a = entries_[i + 16].action) fetch(a);
        __builtin_prefetch(entries_[i + 16].target);
    }
    if (i + 10 < n) {
        const Action* a = entries_[i + 10].action;
        if (a && a->inner()) fetch(a->inner());
    }
    if (i + 5 < n) {
        const Action* a = entries_[i + 5].action;
        if (a && a->inner() && a->inner()->inner()) fetch(a->inner()->inner());
    }
}

void ActionManager::update(double dtIn) {
    const bool outer = !updating_;
    updating_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Entries are only swept once the outer update is over, so index i names this entry all through its step,
        // even if the list grows meanwhile (an action started from a call-back) and moves.
        readAhead(i);
        Entry& e = entries_[i];
        if (e.dead || e.paused) continue;
        double dt = dtIn;
        if (e.fresh) {
            e.fresh = false;
            dt = 0;
        }
        Action* action = e.action;
        // A call-back may remove the node that runs it. The action itself needs no hold: its entry's reference
        // lasts until the update is over.
        RefPtr<Node> keepTarget(e.target);
        action->step(dt);
        if (!entries_[i].dead && action->isDone()) unlinkAndKill(static_cast<std::uint32_t>(i));
    }
    if (outer) {
        updating_ = false;
        if (depth_ == 0) {
            ++depth_;  // removals from the releases wait for this drain
            if (deadCount_ > 0) sweep();
            releaseRetired();
            --depth_;
        }
    }
}

}  // namespace sprig
