#pragma once
// Nodes that clip what is drawn below them, and the hit test that honours
// every clip above a node: a touch on a part scrolled out of view hits nothing.
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace engine::ui {

/// Implemented by widgets that clip their content (scroll and page views).
class ClippingArea {
public:
    virtual ~ClippingArea() = default;
    virtual bool isClippingEnabled() const = 0;
    /// The visible area in world space.
    virtual Rect getClippingRectInWorld() const = 0;
};

/// The node's content rectangle in world space (scale and translation only).
Rect worldRectOf(const Node* node);
/// A content rectangle of `size` mapped by a node-to-world affine.
Rect worldRectFor(const Affine& nodeToWorld, Size size);

/// Whether a world point lies inside every clipping ancestor of `node`
/// (clipping rectangle nodes and clipping widgets; the node itself excluded).
bool isInsideClippingAncestors(const Node* node, Vec2 worldPoint);

}  // namespace engine::ui
