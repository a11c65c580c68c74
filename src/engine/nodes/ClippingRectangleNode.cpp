/*
 * Limits the drawing of a subtree to a rectangle by holding a clip on the render context during
 * Node::visit. The static queries answer the matching question for hit tests: they walk up the
 * parents and intersect the world rectangles of enabled clipping nodes.
 */
#include "engine/nodes/ClippingRectangleNode.h"

#include "engine/render/RenderContext.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() { return create(Rect()); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    auto* node = new ClippingRectangleNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->region_ = region;
    node->autorelease();
    return node;
}

Rect ClippingRectangleNode::getClippingRectInWorld() const {
    return worldRect(getNodeToWorldAffine(), region_);
}

bool ClippingRectangleNode::visibleRectOf(const Node* node, Rect& out) {
    bool clipped = false;
    Rect visible;
    // The walk starts at the parent, so a clipping node's own region does not count against the
    // node itself.
    for (const Node* up = node ? node->getParent() : nullptr; up; up = up->getParent()) {
        const auto* clip = dynamic_cast<const ClippingRectangleNode*>(up);
        if (!clip || !clip->isClippingEnabled()) continue;
        Rect r = clip->getClippingRectInWorld();
        // The first clip is taken whole and later ones narrow it: x from 0 to 100, then 60 to 200,
        // leaves 60 to 100.
        visible = clipped ? visible.intersect(r) : r;
        clipped = true;
    }
    if (clipped) out = visible;
    return clipped;
}

bool ClippingRectangleNode::isInsideAncestorClips(const Node* node, Vec2 worldPoint) {
    Rect visible;
    if (!visibleRectOf(node, visible)) return true;
    // An empty overlap shows nothing, not even its edge.
    return visible.size.width > 0 && visible.size.height > 0 && visible.contains(worldPoint);
}

void ClippingRectangleNode::visit(RenderContext& ctx, const Affine& parentToWorld,
                                  std::uint8_t parentDisplayedOpacity) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(ctx, parentToWorld, parentDisplayedOpacity);
        return;
    }
    // The region is in the node's own space, so it needs both the parent's transform and the
    // node's own. Each push must be matched by the pop below, or the clip would stay on for nodes
    // drawn afterwards.
    ctx.pushClip(worldRect(parentToWorld * getNodeToParentAffine(), region_));
    Node::visit(ctx, parentToWorld, parentDisplayedOpacity);
    ctx.popClip();
}

}  // namespace engine
