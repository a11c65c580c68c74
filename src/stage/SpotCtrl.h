#pragma once
// The spotlight: a dark overlay over backgrounds and portraits and a white
// disc above it that brightens what lies beneath (destination colour, one),
// which the script can slide to another place.
#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {
class DrawNode;
class LayerColor;
class Node;
}  // namespace engine

class SpotCtrl {
public:
    enum State : int { IDLE = 0, MOVING = 1 };
    static constexpr float kRadius = 150;
    static constexpr std::uint8_t kOverlayOpacity = 192;
    /// Script points have y downward from the top of a 750-point screen.
    static constexpr float kScriptHeight = 750;
    static constexpr float kEaseRate = 2.0f;

    /// The hidden overlay at `z` and the hidden disc node at `z` + 1 in
    /// `layer` (not owned). Nodes of an earlier prepare are forgotten.
    void prepare(engine::Node* layer, int z);

    /// Shows the overlay with a lit disc centred on script point (x, y).
    void in(int kind, int x, int y);
    /// Slides the disc to script point (x, y) over `frames` (below 1 counts as 1), eased in and out.
    void move(int x, int y, int frames);
    /// Hides overlay and disc.
    void out();

    void update(float dt);
    bool isBusy() const { return state != IDLE; }

    int getState() const { return state; }
    int getKind() const { return kind; }
    engine::Vec2 getCentre() const { return centre; }
    engine::Vec2 getOffset() const { return offset; }
    engine::LayerColor* getOverlay() const { return overlay; }
    engine::DrawNode* getDisc() const { return disc; }

private:
    engine::Node* layer = nullptr;  // the stage layer, not owned
    int state = IDLE;
    int kind = 0;
    float progress = 0;
    float step = 0;
    int zOrder = 0;
    engine::Vec2 centre;
    engine::Vec2 offset;
    engine::LayerColor* overlay = nullptr;  // children of layer
    engine::DrawNode* disc = nullptr;
};
