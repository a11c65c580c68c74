#pragma once
// Runs every node's actions, one step per frame, in the order they were started.
// Removal at any time (also from inside an action's callback) takes effect at
// once; the action objects are released only when no step is in progress.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    /// Retains the action and starts it on the target now; its first step is
    /// in the next frame. An action already running is refused (logged).
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    /// Called by the Director at the start of every frame.
    void beginFrame(std::uint64_t frame) { frame_ = frame; }
    /// One step of every action started before this frame whose node is running.
    void update();
    /// Drops every action (Director::purge).
    void clear();

private:
    struct Entry {
        Action* action;  // retained
        Node* target;
        std::uint64_t startFrame;
        bool alive;
    };

    void kill(Entry& entry);
    void compact();

    std::vector<Entry> entries_;
    std::uint64_t frame_ = 0;
    int updating_ = 0;
    bool hasDead_ = false;
};

}  // namespace engine
