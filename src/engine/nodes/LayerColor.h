#pragma once
// A layer filled with one colour: the colour is the node's colour, the alpha
// its opacity, the filled area its content size.
#include "engine/nodes/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    /// Full visible size.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);

    Color4B getColor4B() const;

    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
