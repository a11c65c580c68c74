// LayerColor's drawing, kept apart from its state so that the renderer can
// own this file. Until the renderer lands, a colour layer draws nothing.
#include "engine/LayerColor.h"

namespace engine {

void LayerColor::draw(RenderContext&, const Affine&, std::uint8_t) {}

}  // namespace engine
