/*
 * Maps content rectangles to world space and checks a point against the clips above a node.
 */
#include "engine/ui/ClippingArea.h"

#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine::ui {

Rect worldRectOf(const Node* node) { return worldRectFor(node->getNodeToWorldAffine(), node->getContentSize()); }

Rect worldRectFor(const Affine& a, Size s) {
    // Mapping two opposite corners is enough without rotation. Taking min and max keeps the size
    // positive when mirrored: width 10 at x scale -1 gives x -10, width 10.
    const Vec2 p0 = a.apply(Vec2(0, 0)), p1 = a.apply(Vec2(s.width, s.height));
    const float x0 = std::min(p0.x, p1.x), y0 = std::min(p0.y, p1.y);
    return {x0, y0, std::max(p0.x, p1.x) - x0, std::max(p0.y, p1.y) - y0};
}

bool isInsideClippingAncestors(const Node* node, Vec2 worldPoint) {
    // Clips that are switched off are passed over; a null node counts as inside.
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (const auto* area = dynamic_cast<const ClippingArea*>(p)) {
            if (area->isClippingEnabled() && !area->getClippingRectInWorld().contains(worldPoint)) return false;
        } else if (const auto* clip = dynamic_cast<const ClippingRectangleNode*>(p)) {
            if (clip->isClippingEnabled() && !clip->getClippingRectInWorld().contains(worldPoint)) return false;
        }
    }
    return true;
}

}  // namespace engine::ui
