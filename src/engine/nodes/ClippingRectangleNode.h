#pragma once
// Shows its children only inside a rectangle of its own space. Clips nest:
// inside another clipping node, only the overlap of both shows.
#include "engine/nodes/Node.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    /// `region` in the node's own points (y up).
    static ClippingRectangleNode* create(const Rect& region);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    /// The clip in design points (y up), as the node stands in the scene now.
    Rect getClippingRectInWorld() const;

    /// What of the design area a node can show: the intersection of the world
    /// clips of every enabled clipping ancestor. Returns false (and leaves `out`
    /// alone) when no ancestor clips. Widgets hit-test against it.
    static bool visibleRectOf(const Node* node, Rect& out);
    /// Whether a design point (y up) lies inside every clipping ancestor of the node.
    static bool isInsideAncestorClips(const Node* node, Vec2 worldPoint);

    void visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) override;

protected:
    ClippingRectangleNode() = default;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
