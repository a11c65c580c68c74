/*
 * Plays one portrait's entrance and exit as a small state machine driven by one update call per
 * frame. A request ends whatever transition is still running, then sets the state and a per-frame
 * step; update adds the step to progress and finishes the transition once the sum reaches 1. The
 * body and expression sprites exist only while they are drawn into the render texture, which
 * afterwards is the only thing on the layer. Later expression changes therefore build both sprites
 * again from the remembered numbers.
 */
#include "stage/ChrCtrl.h"

#include <cstdio>

#include "app/MoGlobalData.h"
#include "engine/actions/FadeTo.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "stage/StepTable.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr std::array<int, ChrCtrl::kEffectCount> kFrames = {1, 20, 20, 10, 24, 24, 24, 24, 24};
static_assert(stage::framesMatch(ChrCtrl::steptbl, kFrames),
              "the portraits' frame counts are what scripts wait for");

}  // namespace

// Must run before the other calls, since without a layer nothing can be shown. A former render
// texture is only forgotten, not removed, so its old layer is not touched here.
void ChrCtrl::prepare(int x, int y, int z, engine::Node* parent, int stageWidth) {
    layer = parent;
    baseX = x;
    baseY = y;
    zOrder = z;
    width = stageWidth;
    state = STATE_IDLE;
    effect = 0;
    progress = 0;
    step = 0;
    bodyNo = 0;
    exprNo = 0;
    position = POSITION_CENTRE;
    renderTexture = nullptr;
    bodySprite.reset();
    exprSprite.reset();
    compositions = 0;
}

// Script values index steptbl, so anything outside 0..8 falls back to the immediate effect: 9 and
// -1 both become 0.
int ChrCtrl::clampEffect(int e) { return e < 0 || e >= kEffectCount ? 0 : e; }

// Story 3 and number 7 give "Assets/c003/images/ch/ch07.png". Loading and purging both build the
// name here, so the cache key matches the file that was loaded.
std::string ChrCtrl::getChFileName(int no) const {
    char name[96];
    std::snprintf(name, sizeof name, kFileFormat, MoGlobalData::getStoryNo(), no);
    return name;
}

std::string ChrCtrl::expressionFile(int no) const { return no != 0 ? getChFileName(no) : kNoExpressionFile; }

// With baseX 0 and a visible width of 1136 the centre is 568, left is 218 and right is 918. An
// unknown position counts as the centre.
float ChrCtrl::getDispPos() const {
    const float centre = static_cast<float>(baseX) + engine::Director::getInstance()->getVisibleSize().width / 2;
    if (position == POSITION_LEFT) return centre - kSideOffset;
    if (position == POSITION_RIGHT) return centre + kSideOffset;
    return centre;
}

engine::Sprite* ChrCtrl::createPicture(const std::string& file, const char* what, int no) const {
    // Looked up before loading so that the log line can name the role, number and position of the
    // missing picture.
    if (engine::FileUtils::getInstance()->fullPathForFilename(file).empty()) {
        MK_WARN("ChrCtrl: %s picture %d at position %d not found: \"%s\"", what, no, position, file.c_str());
        return nullptr;
    }
    engine::Sprite* picture = engine::Sprite::create(file);  // logs a picture it cannot decode
    if (picture) placePicture(picture);
    return picture;
}

void ChrCtrl::placePicture(engine::Sprite* picture) const {
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // Half the picture's height is added because the position is that of its centre: a 600 high
    // picture with baseY 0 stands at 300 and touches the bottom edge.
    picture->setPosition(origin.x + getDispPos(),
                         origin.y + static_cast<float>(baseY) + picture->getContentSize().height / 2);
}

void ChrCtrl::createRenderTexture() {
    if (!layer) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    renderTexture = engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!renderTexture) return;
    renderTexture->setPosition(visible.width / 2, visible.height / 2);
    layer->addChild(renderTexture, zOrder);
}

// The body is drawn first so that the expression lies over it. Without a render texture nothing is
// drawn or counted, but both sprites are still released.
void ChrCtrl::compose(bool clearFirst) {
    if (renderTexture) {
        if (clearFirst)
            renderTexture->beginWithClear(0, 0, 0, 0);
        else
            renderTexture->begin();
        renderTexture->render(bodySprite.get());
        renderTexture->render(exprSprite.get());
        renderTexture->end();
        renderTexture->getSprite()->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        renderTexture->getTexture()->setLinearFilter(true);
        ++compositions;
    }
    bodySprite.reset();
    exprSprite.reset();
}

void ChrCtrl::setImage(int no, int pos, int newEffect) {
    finishRunning();
    bodyNo = no;
    exprNo = 0;
    effect = clampEffect(newEffect);
    state = STATE_SHOWING;
    progress = 0;
    step = steptbl[static_cast<std::size_t>(effect)];
    // Must be set before the pictures are created, because placePicture reads it through
    // getDispPos.
    position = pos;
    // No purge here: bodyNo already holds the new number, so purging would drop the new body's
    // file and reset the number to 0.
    removeCh(false);
    createRenderTexture();
    bodySprite = createPicture(getChFileName(no), "body", no);
    exprSprite = createPicture(kNoExpressionFile, "expression", 0);
    compose(false);  // a new render texture starts transparent
    if (effect == kFadeEffect && renderTexture) {
        engine::Sprite* shown = renderTexture->getSprite();
        // Starts invisible so that the finished portrait does not flash up before the fade's first
        // step. The tag lets completeShow stop this action alone.
        shown->setOpacity(0);
        engine::Action* fade = engine::FadeIn::create(stage::fadeSeconds(step));
        fade->setTag(kFadeActionTag);
        shown->runAction(fade);
    }
}

// Leaves state and progress alone, so a transition already running goes on with the new
// expression.
void ChrCtrl::setExpression(int no) {
    exprNo = no;
    exprSprite = createPicture(expressionFile(no), "expression", no);
    // A texture that was already there still holds the old expression and must be cleared before
    // drawing, or the old face would show through; a new one needs no clearing.
    const bool existed = renderTexture != nullptr;
    if (!existed) createRenderTexture();
    if (!bodySprite) {
        // bodyNo outlives a removal without purge, so an expression set after such a removal
        // brings the body back with it.
        if (bodyNo != 0)
            bodySprite = createPicture(getChFileName(bodyNo), "body", bodyNo);
        else
            MK_WARN("ChrCtrl: expression %d at position %d without a body; only the expression is drawn", no,
                   position);
    }
    compose(existed);
}

void ChrCtrl::clearImage(int newEffect, bool purge) {
    finishRunning();
    effect = clampEffect(newEffect);
    // Effect 0 skips the clearing state and removes the portrait within this call. For the others
    // the render texture stays on the layer until update or the next transition removes it.
    if (effect != 0) {
        state = STATE_CLEARING;
        progress = 0;
        step = steptbl[static_cast<std::size_t>(effect)];
        if (effect == kFadeEffect && renderTexture) {
            engine::Action* fade = engine::FadeOut::create(stage::fadeSeconds(step));
            fade->setTag(kFadeActionTag);
            renderTexture->getSprite()->runAction(fade);
        }
        return;
    }
    removeCh(purge);
    state = STATE_IDLE;
}

void ChrCtrl::removeCh(bool purge) {
    if (layer) {
        if (renderTexture) renderTexture->removeFromParent();
        renderTexture = nullptr;
        bodySprite.reset();
        exprSprite.reset();
    }
    // The file names are built from the numbers, so the numbers are reset only after the cache
    // entries are gone. Expression 0 has no numbered file, and the picture drawn in its place
    // stays cached.
    if (purge && bodyNo != 0) {
        auto* cache = engine::TextureCache::getInstance();
        cache->removeTextureForKey(getChFileName(bodyNo));
        if (exprNo != 0) cache->removeTextureForKey(getChFileName(exprNo));
        exprNo = 0;
        bodyNo = 0;
    }
}

// Counts calls, not time. Effect 0 has a step of 1, so showing with it still stays busy until the
// first update.
void ChrCtrl::update(float) {
    if (state != STATE_SHOWING && state != STATE_CLEARING) return;
    progress += step;
    if (progress < 1.0f) return;
    if (state == STATE_SHOWING) {
        completeShow();
    } else {
        removeCh(false);
        state = STATE_IDLE;
    }
}

void ChrCtrl::completeShow() {
    if (renderTexture) {
        // A fade cut short by the next transition ends where it would have.
        engine::Sprite* shown = renderTexture->getSprite();
        shown->stopActionByTag(kFadeActionTag);
        shown->setOpacity(255);
    }
    state = STATE_IDLE;
}

// Brings a running transition to the same end state update would reach, so the next one starts
// from a fully shown or a removed portrait. Does nothing when idle.
void ChrCtrl::finishRunning() {
    if (state == STATE_SHOWING) {
        completeShow();
    } else if (state == STATE_CLEARING) {
        removeCh(false);
        state = STATE_IDLE;
    }
}
