#pragma once
// The scene-graph node: geometry, appearance, children owned by their parent,
// and the hooks through which actions, timers, updates, listeners and drawing
// reach it. Semantics in docs/engine.md.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class RenderContext;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Geometry. The local origin is the bottom-left of the content; the anchor
    // point (fractions of the content size) sits at the position, and scaling
    // happens about it.
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    /// The anchor in local points (anchor fractions times the content size).
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Appearance. Opacity cascades to children; colour does not.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    /// Own opacity times the parent's displayed opacity / 255 (rounded down).
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }

    // Identity.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Children, kept in drawing order: ascending local z-order, ties in the
    // order they were added.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    /// Retains the child. A child that already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Releases the child; with cleanup its actions, timers, updates and
    /// listeners (and those of everything below it) are stopped first.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    /// Direct children only; the first in drawing order.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    /// The first node with this name anywhere below, depth first in child order.
    Node* findChildByName(const std::string& name) const;

    // Actions (run only while the node is running).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Per-frame update and timers (counted only while the node is running).
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);
    /// Fires once, on the n-th frame after this one (n = max(1, round(delay * 60))).
    /// Scheduling a key again replaces the earlier timer.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    /// Fires every n frames (n = max(1, round(interval * 60))) until unscheduled.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Removes the per-frame update and every timer of this node.
    void unscheduleAllCallbacks();

    /// Stops actions, timers and updates and unregisters event listeners of this
    /// node and of everything below it.
    virtual void cleanup();

    // Transforms, in design points, y up.
    Affine getNodeToParentAffine() const;
    Affine getNodeToWorldAffine() const;
    Affine getWorldToNodeAffine() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    /// True while the node is attached (through its ancestors) to the running scene.
    bool isRunning() const { return running_; }
    /// True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    /// Overrides must call the base version.
    virtual void onEnter();
    virtual void onExit();

    /// Draws children with negative z, then draw(), then the other children;
    /// an invisible node draws nothing, children included.
    virtual void visit(RenderContext& ctx, const Affine& parentToWorld,
                       std::uint8_t parentDisplayedOpacity);
    /// The node's own content; empty in Node.
    virtual void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity);

protected:
    Node();

private:
    friend class EventDispatcher;
    friend class ActionManager;
    friend class Scheduler;

    static bool drawsBefore(const Node* a, const Node* b);
    void insertChild(Node* child, int localZOrder);
    void sortChild(Node* child);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;  // ties in z-order keep insertion order
    int tag_ = kInvalidTag;
    std::string name_;
    Node* parent_ = nullptr;  // not owning: the parent owns the child
    std::vector<Node*> children_;  // owning (retained), drawing order

    // Registrations elsewhere, so that destruction unregisters only what exists.
    unsigned actionEntries_ = 0;
    unsigned scheduleEntries_ = 0;
    unsigned listenerEntries_ = 0;
};

}  // namespace engine
