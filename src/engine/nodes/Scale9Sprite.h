#pragma once
// A nine-slice picture: the four corners keep their size, the edges stretch
// along their length and the middle stretches both ways to fill the content size.
#include <string>

#include "engine/nodes/Sprite.h"

namespace engine {

class Scale9Sprite : public Sprite {
public:
    /// Cap insets default to the middle third of the picture each way.
    static Scale9Sprite* create(const std::string& file);
    /// `rect`: the part of the picture used (pixels, top left); `capInsets`: the
    /// stretched middle within it (pixels, relative to rect's top left).
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& capInsets);

    /// A zero rectangle chooses the middle third; a rectangle reaching outside the
    /// picture is clamped into it.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    /// The size of the picture part, before stretching.
    Size getOriginalSize() const { return getTextureRect().size; }

    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    Scale9Sprite() = default;

private:
    static Scale9Sprite* make(Texture2D* texture, const Rect* rect, const Rect& capInsets);
    Rect capInsets_;
};

}  // namespace engine
