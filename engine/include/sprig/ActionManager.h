// Runs every node's actions once per frame; safe against actions added, stopped or nodes removed meanwhile.
#pragma once

#include <cstddef>
#include <vector>

namespace sprig {

class Action;
class Node;

// An action added between updates first runs in the next update with dt 0 (its time counts from the moment it was
// added); one added during an update first runs in the next update with that update's dt. Actions of a paused
// target (a node not in the running scene) wait. Finished actions are stopped and released.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAll();

    void update(double dt);

    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    // Held by value, one array stepped in order: a frame reads each entry without a pointer to follow.
    struct Entry {
        Action* action = nullptr;  // retained until the entry is swept
        Node* target = nullptr;
        bool paused = false;
        bool dead = false;
        bool fresh = false;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
    void sweep();
};

}  // namespace sprig
