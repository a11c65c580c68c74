/*
 * Stretches a picture over the content size as a grid of three by three cells cut by the cap
 * insets. The factories go through make, which sets up the sprite and then its insets. On each
 * draw the source and target bands are worked out anew from the texture rectangle, the insets and
 * the content size, and each cell with an area goes to the sprite's drawPart.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <algorithm>
#include <array>

#include "engine/render/TextureCache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::make(Texture2D* texture, const Rect* rect, const Rect& capInsets) {
    if (!texture) return nullptr;
    auto* s = new Scale9Sprite();
    Rect whole(0, 0, static_cast<float>(texture->getPixelsWide()),
               static_cast<float>(texture->getPixelsHigh()));
    if (!s->initWithTexture(texture, rect ? *rect : whole)) {
        delete s;
        return nullptr;
    }
    // Comes after initWithTexture, because the insets are measured against the texture rectangle
    // set there.
    s->setCapInsets(capInsets);
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make(TextureCache::getInstance()->addImage(file), nullptr, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make(TextureCache::getInstance()->addImage(file), &rect, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return make(TextureCache::getInstance()->addImage(file), nullptr, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
    return make(texture, nullptr, capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const Size size = getTextureRect().size;
    if (capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin.x <= 0 &&
        capInsets.origin.y <= 0) {
        capInsets_ = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
        return;
    }
    // The origin is clamped first, as the room left for the size depends on it: in a picture 30
    // wide, x 20 and width 20 become x 20 and width 10, which leaves no right cap.
    float x = std::clamp(capInsets.origin.x, 0.0f, size.width);
    float y = std::clamp(capInsets.origin.y, 0.0f, size.height);
    float w = std::clamp(capInsets.size.width, 0.0f, size.width - x);
    float h = std::clamp(capInsets.size.height, 0.0f, size.height - y);
    capInsets_ = Rect(x, y, w, h);
}

void Scale9Sprite::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    const Rect& rect = getTextureRect();
    const Size target = getContentSize();
    // Source bands in picture pixels: left/top cap, middle, right/bottom cap.
    const std::array<float, 3> srcW = {capInsets_.origin.x, capInsets_.size.width,
                                       rect.size.width - capInsets_.maxX()};
    const std::array<float, 3> srcH = {capInsets_.origin.y, capInsets_.size.height,
                                       rect.size.height - capInsets_.maxY()};
    // Caps keep their size; when the content is smaller than both caps they shrink together.
    auto bands = [](const std::array<float, 3>& src, float total) {
        // Caps of 10 and 20 in a total of 100 give 10, 70, 20; in a total of 15 they are scaled by
        // 0.5 to 5, 0, 10.
        float caps = src[0] + src[2];
        if (caps > total && caps > 0) {
            float k = total / caps;
            return std::array<float, 3>{src[0] * k, 0, src[2] * k};
        }
        return std::array<float, 3>{src[0], total - caps, src[2]};
    };
    const auto dstW = bands(srcW, target.width);
    const auto dstH = bands(srcH, target.height);
    float sy = rect.origin.y;
    // Source rows count downwards but node points count upwards, so top starts at the full height
    // and each row's box begins one row height below it.
    float top = target.height;  // rows run from the picture's top, which is the node's top
    for (std::size_t row = 0; row < 3; ++row) {
        float sx = rect.origin.x;
        float left = 0;
        for (std::size_t col = 0; col < 3; ++col) {
            // An empty band is not drawn, yet the steps below still advance past it, so the
            // neighbouring cells stay in place.
            if (srcW[col] > 0 && srcH[row] > 0 && dstW[col] > 0 && dstH[row] > 0)
                drawPart(ctx, nodeToWorld, displayedOpacity, Rect(sx, sy, srcW[col], srcH[row]),
                         Rect(left, top - dstH[row], dstW[col], dstH[row]));
            sx += srcW[col];
            left += dstW[col];
        }
        sy += srcH[row];
        top -= dstH[row];
    }
}

}  // namespace engine
