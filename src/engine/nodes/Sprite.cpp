/*
 * Shows a rectangle of a texture stretched over the node's content size. The factories that take a
 * picture end in initWithTexture, and setTextureRect keeps the rectangle and the content size in
 * step. Drawing goes through drawPart, which trims transparent margins, picks the blend mode and
 * tries to compose from pixels in memory before it falls back to an ordinary texture draw.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh())));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // The picture is loaded before init, so a failed load leaves the node untouched. setTexture
    // comes after init and sets the rectangle and content size.
    if (!texture || !init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init()) return false;
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // A null texture empties the rectangle too, which makes the content size zero.
    if (texture)
        setTextureRect(Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                            static_cast<float>(texture->getPixelsHigh())));
    else
        setTextureRect(Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // This overrides any content size set earlier, so a caller who wants the picture stretched
    // sets the size afterwards.
    setContentSize(rect.size);
}

void Sprite::drawPart(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity,
                      const Rect& source, const Rect& local) {
    if (!texture_ || displayedOpacity == 0) return;
    SDL_Texture* tex = texture_->sdlTexture(ctx);
    if (!tex) return;
    // Source edges are rounded to whole pixels, so a part less than half a pixel wide or high
    // rounds to zero and is not drawn.
    SDL_Rect src{static_cast<int>(std::lround(source.origin.x)), static_cast<int>(std::lround(source.origin.y)),
                 static_cast<int>(std::lround(source.size.width)),
                 static_cast<int>(std::lround(source.size.height))};
    if (src.w <= 0 || src.h <= 0) return;
    Rect dest = local;
    BlendFunc blend = blend_;
    // Fully transparent pixels add nothing when the source is weighted by its alpha: skip them.
    if (blend.src == BlendFactor::SrcAlpha && !texture_->isOpaque()) {
        SDL_Rect inside;
        // No overlap with the content bounds means that this part has nothing visible in it.
        if (!SDL_IntersectRect(&src, &texture_->getContentBounds(), &inside)) return;
        if (inside.w != src.w || inside.h != src.h) {
            // The box shrinks in the same proportion as the source. Take a source of 100 by 50 at
            // the origin in a local box of 200 by 100, so both scales are 2: content at x 10, y 5,
            // sized 20 by 10, lands at x 20, y (50 - 15) * 2 = 70, sized 40 by 20. The y is
            // measured from the bottom edges because local points run upwards.
            const float kx = local.size.width / static_cast<float>(src.w);
            const float ky = local.size.height / static_cast<float>(src.h);
            dest = Rect(local.origin.x + static_cast<float>(inside.x - src.x) * kx,
                        local.origin.y + static_cast<float>((src.y + src.h) - (inside.y + inside.h)) * ky,
                        static_cast<float>(inside.w) * kx, static_cast<float>(inside.h) * ky);
            // Replaced last, since the scales and offsets above need the untrimmed source.
            src = inside;
        }
    }
    Color3B c = getColor();
    // An opaque picture drawn fully opaque looks the same unblended, and copies much faster.
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED && displayedOpacity == 255 && texture_->isOpaque())
        blend = BlendFunc::DISABLE;
    const Rect world = worldRect(nodeToWorld, dest);
    // The node's colour tints the picture and the displayed opacity goes in as alpha.
    const Color4B modulate{c.r, c.g, c.b, displayedOpacity};
    // A render texture's pixels kept in memory compose faster than SDL blends them, to the same values.
    if (texture_->isRenderTarget()) {
        if (const SDL_Surface* kept = texture_->keptPixels(ctx)) {
            const SDL_Point at = texture_->keptOrigin();
            // The kept pixels have their own origin within the texture, so the source is shifted
            // by it: x 12 with an origin at 10 reads from column 2.
            const SDL_Rect from{src.x - at.x, src.y - at.y, src.w, src.h};
            if (ctx.composeKept(kept, texture_->keptSpans(), from, world, modulate, blend)) return;
        }
    } else if (!texture_->pictureSpans().empty()) {
        // So does a picture with alpha, from its own pixels.
        if (ctx.composeKept(texture_->surface(), texture_->pictureSpans(), src, world, modulate, blend)) return;
    }
    // Reached when there are no pixels to compose from or composeKept returned false; it draws the
    // same source, box and blend.
    ctx.drawTexture(tex, src, world, modulate, blend);
}

void Sprite::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    const Size size = getContentSize();
    // The local box is the content size, not the rectangle's, which is what stretches the picture.
    drawPart(ctx, nodeToWorld, displayedOpacity, rect_, Rect(0, 0, size.width, size.height));
}

}  // namespace engine
