#pragma once
// The base of touch and key listeners: enabled or not, and where the
// EventDispatcher keeps it (a node for scene-graph priority, or a fixed priority).
#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    /// A disabled listener is skipped, also for the rest of a touch it claimed.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    /// The node of a scene-graph listener; null for fixed priority or when unregistered.
    Node* getAssociatedNode() const { return node_; }
    bool hasSceneGraphPriority() const { return sceneGraph_; }
    /// The fixed priority, or the value set on a scene-graph listener (which keeps
    /// its place in drawing order whatever the value).
    int getFixedPriority() const { return priority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool sceneGraph_ = false;
    Node* node_ = nullptr;  // not owning: the node's cleanup or destruction unregisters
    int priority_ = 0;
    unsigned long long order_ = 0;  // registration order, for ties
};

}  // namespace engine
