#pragma once
// Filled shapes drawn in the node's space; the game needs filled discs. The
// blend function is the node's (default: straight alpha).
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/base/Color4F.h"
#include "engine/nodes/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    /// A filled disc; the radius in the node's points.
    void drawDot(Vec2 centre, float radius, Color4F color);
    void drawDot(Vec2 centre, float radius, Color4B color) { drawDot(centre, radius, Color4F(color)); }
    void clear() { dots_.clear(); }
    std::size_t getDotCount() const { return dots_.size(); }

    /// Renderers that cannot blend with the function use the nearest built-in blend (logged once).
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    DrawNode() = default;

private:
    struct Dot {
        Vec2 centre;
        float radius;
        Color4F color;
    };
    std::vector<Dot> dots_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Rect> scratch_;
};

}  // namespace engine
