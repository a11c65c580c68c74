// LayerColor's drawing, kept apart from its state so that the renderer owns it.
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderContext.h"

namespace engine {

void LayerColor::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    const Size size = getContentSize();
    const Color3B c = getColor();
    ctx.fillRect(worldRect(nodeToWorld, Rect(0, 0, size.width, size.height)),
                 {c.r, c.g, c.b, displayedOpacity});
}

}  // namespace engine
