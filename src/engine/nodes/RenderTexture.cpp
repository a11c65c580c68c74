/*
 * Redirects drawing into a texture by pushing it as a target on the current RenderContext, then
 * shows the result through a child sprite. The context is kept in active_ from begin to end, and
 * that pointer doubles as the flag that drawing is under way. At the end the area holding any
 * picture is stored with the texture, so that the sprite can skip the rest.
 */
#include "engine/nodes/RenderTexture.h"

#include "engine/base/Color4F.h"
#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    Texture2D* texture = Texture2D::createRenderTarget(width, height);
    if (!texture) return nullptr;
    auto* rt = new RenderTexture();
    if (!rt->init()) {
        delete rt;
        return nullptr;
    }
    rt->texture_ = texture;
    rt->setAnchorPoint({0.5f, 0.5f});
    rt->setContentSize(texture->getContentSize());
    rt->sprite_ = Sprite::createWithTexture(texture);
    // With its anchor at the corner, the sprite fills the node's content box from the origin.
    rt->sprite_->setAnchorPoint({0, 0});
    rt->addChild(rt->sprite_);
    rt->autorelease();
    return rt;
}

void RenderTexture::begin() {
    if (active_) return;  // already drawing into it
    RenderContext* ctx = RenderContext::current();
    if (!ctx) {
        static bool reported = false;
        if (!reported) MK_WARN("RenderTexture: no renderer yet; drawing into render textures is skipped");
        reported = true;
        return;
    }
    SDL_Texture* tex = texture_->sdlTexture(*ctx);
    if (!tex) return;
    // Set only once the texture is there: after a begin that gave up, render and end do nothing.
    active_ = ctx;
    texture_->dropTargetPixels();
    ctx->pushTarget(tex, texture_->getPixelsWide(), texture_->getPixelsHigh());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (active_) active_->clear(Color4F(r, g, b, a).toColor4B());
}

void RenderTexture::end() {
    if (!active_) return;
    // Remember where the picture has anything in it, so that showing it skips the rest.
    SDL_Rect bounds = active_->drawnBounds();
    const SDL_Rect before = texture_->getContentBounds();
    // Without a clear the earlier picture is still there, so both areas count: x 0 to 10 before
    // and 20 to 30 now give 0 to 30.
    if (!active_->targetWasCleared() && before.w > 0 && before.h > 0) {
        if (bounds.w > 0 && bounds.h > 0)
            SDL_UnionRect(&before, &bounds, &bounds);
        else
            bounds = before;
    }
    texture_->setContentBounds(bounds);
    if (active_->composesIntoSurface())
        texture_->keepTargetPixels(*active_, bounds);
    else
        texture_->dropTargetPixels();
    // Popped last, since the bounds and pixels above are read from the context while this target
    // is current.
    active_->popTarget();
    active_ = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (active_) {
        active_->clear(Color4F(r, g, b, a).toColor4B());
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::render(Node* node) {
    if (!active_ || !node) return;
    node->visit(*active_, Affine{}, 255);
}

}  // namespace engine
