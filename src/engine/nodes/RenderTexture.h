#pragma once
// An off-screen picture that nodes are drawn into (begin, visit, end) and
// that is shown through its sprite, with linear filtering. Drawing happens at
// once, into the current frame's renderer. The node's content size is the
// texture's; its anchor is (0.5, 0.5), like a sprite's.
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"

namespace engine {

class RenderContext;

class RenderTexture : public Node {
public:
    /// Sizes in pixels (= points); nullptr for a size that is not positive.
    static RenderTexture* create(int width, int height);

    /// Draws that follow go into the texture, in its own space (points, y up, origin bottom left).
    void begin();
    /// begin() and a clear to the colour (channels 0..1).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    /// Clears the texture to the colour (channels 0..1) at once, outside begin/end too.
    void clear(float r, float g, float b, float a);

    /// Draws the node into the texture as if the texture were the screen: its own
    /// position, scale and opacity apply, its parent's do not. Between begin and end.
    void render(Node* node);
    /// The context between begin and end (nullptr outside), for nodes' own visit.
    RenderContext* getContext() const { return active_; }

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const { return texture_.get(); }

protected:
    RenderTexture() = default;

private:
    RefPtr<Texture2D> texture_;
    Sprite* sprite_ = nullptr;  // child
    RenderContext* active_ = nullptr;
};

}  // namespace engine
