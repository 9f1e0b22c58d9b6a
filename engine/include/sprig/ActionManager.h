// Runs every node's actions once per frame; safe against actions added, stopped or nodes removed meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sprig {

class Action;
class Node;

// An action added between updates first runs in the next update with dt 0 (its time counts from the moment it was
// added); one added during an update first runs in the next update with that update's dt. Actions of a paused
// target (a node not in the running scene) wait. Finished actions are stopped and released.
//
// Every target's running actions are also chained from the node itself, so that finding, pausing or removing one
// node's actions costs what that node runs, not what the whole scene runs: entering or tearing down a scene of n
// running nodes is linear in n.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    // Stops the action on the target it was started on.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAll();

    void update(double dt);

    // How many entries the lookups, pauses and removals have looked at so far (a frame's stepping is not
    // counted): tests check with it that they cost what the target's own actions cost.
    std::size_t entriesExamined() const { return examined_; }

    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // Held by value, one array stepped in order: a frame reads each entry without a pointer to follow.
    struct Entry {
        Action* action = nullptr;  // retained until the entry is swept (null once released)
        Node* target = nullptr;
        std::uint32_t next = kNone;  // the target's next running entry
        bool paused = false;
        bool dead = false;
        bool fresh = false;
    };
    std::vector<Entry> entries_;
    // Actions of dead entries, released once no update or removal is walking the entries (releasing one may
    // destroy nodes whose cleanup comes back here).
    std::vector<Action*> retired_;
    std::size_t deadCount_ = 0;
    bool updating_ = false;
    int depth_ = 0;  // removals under way (one may call back into another)
    mutable std::size_t examined_ = 0;

    class Busy;
    // Marks a running entry dead and hands its action to retired_; the entry must be out of its target's chain.
    void kill(std::uint32_t index);
    // Takes a running entry out of its target's chain, then kills it.
    void unlinkAndKill(std::uint32_t index);
    void releaseRetired();
    void readAhead(std::size_t i) const;
    // Drops dead entries and rebuilds the targets' chains for the new places.
    void sweep();
};

}  // namespace sprig
