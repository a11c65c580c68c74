/*
 * Implements a tree in which a parent retains its children and keeps them sorted in drawing order.
 * Adding a child to a running parent makes it enter, and removing it makes it exit, optionally
 * cleans it up and then releases it. Transforms and opacity combine from the root downwards:
 * visit() hands them down while drawing, and the getters climb the parent links to compute them on
 * demand. Actions, timers and listeners live in managers reached through the Director, so a node
 * must be unregistered there before it dies. Loops that call into children work on copies or
 * indexes because such calls may change the child list.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Action.h"
#include "engine/nodes/ActionManager.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scheduler.h"

namespace engine {
namespace {

// Insertion counter shared by all nodes: ties in z-order keep the order of addChild.
std::uint64_t nextOrderOfArrival = 1;

// Geometry that is not finite (an overflowing file or action) would turn every draw and
// hit test below the node into NaN: it is refused and the node keeps what it had. The
// first refusals are logged; one that repeats every frame would flood the log.
bool finiteOrRefused(const std::string& node, const char* what, float a, float b) {
    if (std::isfinite(a) && std::isfinite(b)) return true;
    constexpr int kLogged = 20;
    // One count for all nodes and all properties together, not one per node.
    static int refusals = 0;
    if (refusals < kLogged)
        MK_WARN("node \"%s\": %s (%g, %g) is not finite; refused%s", node.c_str(), what, double(a), double(b),
               ++refusals == kLogged ? " (further refusals are not logged)" : "");
    return false;
}

}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

Node::~Node() {
    Director* director = Director::getInstance();
    // The entry counts spare a node that never registered anything the calls into the managers.
    if (actionEntries_ > 0) director->getActionManager()->removeAllActionsFromTarget(this);
    if (scheduleEntries_ > 0) director->getScheduler()->unscheduleAllForTarget(this);
    if (listenerEntries_ > 0) director->getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<Node*> children;
    // The list is emptied before the first release, so code run by a child's destruction finds no
    // half-released children here.
    children.swap(children_);
    for (Node* child : children) {
        // A child that someone else still retains outlives this node and must not keep a pointer
        // to it.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setPosition(Vec2 position) {
    if (finiteOrRefused(name_, "position", position.x, position.y)) position_ = position;
}
void Node::setAnchorPoint(Vec2 anchor) {
    if (finiteOrRefused(name_, "anchor point", anchor.x, anchor.y)) anchor_ = anchor;
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}
void Node::setContentSize(Size size) {
    if (finiteOrRefused(name_, "content size", size.width, size.height)) contentSize_ = size;
}
void Node::setScale(float scale) {
    // Checked here first so that a bad value is logged once, not once per axis. The axis setters
    // are virtual, so overrides of them see a uniform scale too.
    if (!finiteOrRefused(name_, "scale", scale, scale)) return;
    setScaleX(scale);
    setScaleY(scale);
}
void Node::setScale(float scaleX, float scaleY) {
    if (!finiteOrRefused(name_, "scale", scaleX, scaleY)) return;
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    if (finiteOrRefused(name_, "scale", scaleX, scaleY_)) scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    if (finiteOrRefused(name_, "scale", scaleX_, scaleY)) scaleY_ = scaleY;
}
void Node::setVisible(bool visible) { visible_ = visible; }
void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
void Node::setColor(Color3B color) { color_ = color; }

std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_) return opacity_;
    // Rounds down at every level: 200 under a parent displayed at 100 gives 20000 / 255 = 78.
    // visit() uses the same formula, so both agree.
    return static_cast<std::uint8_t>(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255u);
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The arrival number stays as it was, so a node that goes to another z and back returns to its
    // old place among its equals.
    if (parent_) parent_->sortChild(this);
}

bool Node::drawsBefore(const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
}

// Children stay sorted by (z, order of arrival): insertion and re-sorting are
// cheap, and drawing, dispatch and lookups all read the same order.
void Node::sortChild(Node* child) {
    // Searched by pointer, because the child's z has already changed and the list may be out of
    // order. It has to be erased before upper_bound, which needs the remaining children sorted.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    children_.insert(pos, child);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    // Every insertion takes a new number, so a child that is removed and added again goes behind
    // its equals in z.
    child->orderOfArrival_ = nextOrderOfArrival++;
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    children_.insert(pos, child);
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        MK_WARN("Node::addChild: null child ignored (parent \"%s\")", name_.c_str());
        return;
    }
    if (child == this || child->parent_) {
        MK_WARN("Node::addChild: \"%s\" already has a parent; not added to \"%s\"", child->name_.c_str(),
               name_.c_str());
        return;
    }
    // Only the root of this node's own tree can be caught here, since a child with a parent was
    // refused above. Accepting it would close a cycle, and walks up the parent links would never
    // end.
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child) {
            MK_WARN("Node::addChild: \"%s\" is an ancestor of \"%s\"; not added", child->name_.c_str(),
                   name_.c_str());
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    // Comes last, so that onEnter() finds the child retained, linked to its parent and in its
    // place in the list.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so that its onEnter() can already read the tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The caller has already taken the child off the list. The parent link stays until onExit()
    // and cleanup() have run, so both can still reach the parent; the release comes last because
    // it may destroy the child.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erased before any callback runs: onExit() may change children_, which would invalidate the
    // iterator.
    children_.erase(it);
    detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may release the last reference, so the node must not be used afterwards unless someone
    // else retains it.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Swapping first means that a child added by a callback during the loop lands in the fresh
    // list and stays.
    children.swap(children_);
    for (Node* child : children) detachChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::findChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
        if (Node* below = child->findChildByName(name)) return below;
    }
    return nullptr;
}

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    if (actionEntries_ == 0) return 0;
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Director::getInstance()->getScheduler()->isUpdateScheduled(this); }
void Node::update(float) {}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, delay, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (listenerEntries_ > 0) Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // A snapshot: a child's cleanup may run destructors that touch this list.
    std::vector<Node*> children = children_;
    // Retained so that a child removed by an earlier one's cleanup stays alive until its turn.
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

Affine Node::getNodeToParentAffine() const {
    const Vec2 anchor = getAnchorPointInPoints();
    // The offset puts the anchor on the position at any scale: position 300, width 100, anchor 0.5
    // and scale 2 give 300 - 2 * 50 = 200, and local x 50 then maps to 2 * 50 + 200 = 300.
    return {scaleX_, scaleY_, position_.x - scaleX_ * anchor.x, position_.y - scaleY_ * anchor.y};
}

Affine Node::getNodeToWorldAffine() const {
    Affine toWorld = getNodeToParentAffine();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* up = parent_; up; up = up->parent_) toWorld = up->getNodeToParentAffine() * toWorld;
    return toWorld;
}

Affine Node::getWorldToNodeAffine() const { return getNodeToWorldAffine().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeAffine().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldAffine().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    const Affine toParent = getNodeToParentAffine();
    const Vec2 a = toParent.apply({0, 0});
    const Vec2 b = toParent.apply({contentSize_.width, contentSize_.height});
    // A negative scale swaps the corners, hence min and max: width 100, anchor 0, scale -1 and
    // position 50 give corners 50 and -50, so x is -50 and the width 100.
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of them is entered by addChild()
    // itself.
    running_ = true;
    // A snapshot: a child's onEnter may add or remove its siblings.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Skips a child that was removed meanwhile or has already entered, so none enters twice.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    // Cleared first, so that a child added during the exit is not entered.
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) {
    if (!visible_) return;
    const Affine toWorld = parentToWorld * getNodeToParentAffine();
    const auto displayed = static_cast<std::uint8_t>(unsigned(opacity_) * parentDisplayedOpacity / 255u);
    // Indexes rather than iterators: drawing must not crash if it changes the list.
    std::size_t i = 0;
    // The list is sorted by z, so the negative ones are at the front and the second loop goes on
    // where this one stops: with z -2, -1, 0, 3, two children are drawn, then the node itself,
    // then the other two.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(ctx, toWorld, displayed);
    draw(ctx, toWorld, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, toWorld, displayed);
}

void Node::draw(RenderContext&, const Affine&, std::uint8_t) {}

}  // namespace engine
