#include "engine/nodes/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
    if (!(radius > 0)) return;
    dots_.push_back({centre, radius, color});
}

void DrawNode::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    // One span per pixel row: spans never overlap, so additive and multiplying
    // blends light every pixel exactly once.
    for (const Dot& d : dots_) {
        Color4B c = d.color.toColor4B();
        c.a = static_cast<std::uint8_t>(unsigned(c.a) * displayedOpacity / 255u);
        const Vec2 centre = nodeToWorld.apply(d.centre);
        const float rx = d.radius * std::fabs(nodeToWorld.sx), ry = d.radius * std::fabs(nodeToWorld.sy);
        if (!(rx > 0) || !(ry > 0)) continue;
        scratch_.clear();
        // Rows outside the target are never drawn, so a huge radius costs no more than the screen.
        const float targetHeight = ctx.targetSize().height;
        const int firstRow = static_cast<int>(std::clamp(std::floor(centre.y - ry), -1.0f, targetHeight + 1));
        const int lastRow = static_cast<int>(std::clamp(std::ceil(centre.y + ry), -1.0f, targetHeight + 1));
        for (int row = firstRow; row < lastRow; ++row) {
            const float dy = (static_cast<float>(row) + 0.5f - centre.y) / ry;
            if (dy * dy > 1) continue;
            const float half = rx * std::sqrt(1 - dy * dy);
            const float x0 = std::round(centre.x - half), x1 = std::round(centre.x + half);
            if (x1 > x0) scratch_.push_back(Rect(x0, static_cast<float>(row), x1 - x0, 1));
        }
        ctx.fillRects(scratch_, c, blend_);
    }
}

}  // namespace engine
