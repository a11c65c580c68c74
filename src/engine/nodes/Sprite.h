#pragma once
// A picture (or a rectangle of one) drawn at its node's place, tinted by the
// node's colour and faded by its displayed opacity. Anchor (0.5, 0.5).
#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    /// A sprite without a picture (draws nothing until it gets one).
    static Sprite* create();
    /// nullptr (and one log line naming the file) when the picture cannot be read.
    static Sprite* create(const std::string& file);
    /// `rect` in pixels of the picture, origin at its top left.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    /// Shows another picture; the texture rectangle and content size become the whole picture.
    /// A file that cannot be read leaves the sprite as it was (logged).
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// The part of the picture shown, in its pixels (origin top left); also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    Sprite() = default;

    /// Draws the texture part `source` (pixels, top left) into the local box `local` (points, y up).
    void drawPart(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity,
                  const Rect& source, const Rect& local);

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
