// Runs every node's actions once per frame; safe against actions added, stopped or nodes removed meanwhile.
#pragma once

#include <memory>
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
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
    bool updating_ = false;
    void sweep();
};

}  // namespace sprig
