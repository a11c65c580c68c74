/*
 * Shows one background sprite on the given layer and steps its transitions by frame. setImage
 * first completes whatever is running, turns the current sprite into outgoing and lets showPicture
 * add the new one above it, with a fade or wipe strips if the effect has them. update adds step to
 * progress, and at 1 completeShow or completeClear removes the leftovers, drops the replaced
 * texture and returns to idle. The layer owns the nodes, so the pointers here are cleared together
 * with their removal.
 */
#include "stage/BgCtrl.h"

#include <cstdio>

#include "app/MoGlobalData.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "stage/StepTable.h"
#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "platform/MoNativeBridge.h"

namespace {

// Frames each effect takes until its summed step reaches 1. The assertion below ties them to
// steptbl at compile time, so changing a step without its count stops the build.
constexpr std::array<int, BgCtrl::kEffectCount> kFrames = {1, 20, 30, 61, 32, 32, 32, 32, 24};
static_assert(stage::framesMatch(BgCtrl::steptbl, kFrames),
              "the transitions' frame counts are what players see and scripts wait for");

}  // namespace

// Resets the fields without removing nodes: pictures still on the former layer stay there, and
// this object no longer refers to them.
void BgCtrl::prepare(int x, int y, int z, engine::Node* parent) {
    layer = parent;
    baseX = x;
    baseY = y;
    zOrder = z;
    state = STATE_IDLE;
    effect = 0;
    progress = 0;
    step = 0;
    curNo = 0;
    prevNo = 0;
    sprite = nullptr;
    outgoing = nullptr;
    stripClips.fill(nullptr);
    stripSprites.fill(nullptr);
    pendingX = 0;
    pendingY = 0;
    bgList = nullptr;
}

// Keeps effect a valid index into steptbl and striptbl: both -1 and 9 become 0, the cut.
int BgCtrl::clampEffect(int e) { return e < 0 || e >= kEffectCount ? 0 : e; }

std::string BgCtrl::getBgFileName(int no, const std::string& ext) const {
    char name[96];
    std::snprintf(name, sizeof name, kFileFormat, MoGlobalData::getStoryNo(), no, ext.c_str());
    return name;
}

// The png name comes back unchecked, so a caller that needs the file must test for it, as setImage
// does.
std::string BgCtrl::findBgFile(int no) const {
    std::string jpg = getBgFileName(no, "jpg");
    if (engine::FileUtils::getInstance()->isFileExist(jpg)) return jpg;
    return getBgFileName(no, "png");
}

// x is subtracted and y added. With a visible size of 960 x 640 and origin and base offset at 0,
// (100, 20) gives the centre (380, 340).
engine::Vec2 BgCtrl::placement(int x, int y) const {
    const auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    return {origin.x + static_cast<float>(baseX) + visible.width / 2 - static_cast<float>(x),
            origin.y + static_cast<float>(baseY) + visible.height / 2 + static_cast<float>(y)};
}

void BgCtrl::setImage(int no, int newEffect, int x, int y) {
    // Settles the old transition first, so that sprite holds the finished picture, or null, before
    // it becomes outgoing.
    finishRunning();
    prevNo = curNo;
    curNo = no;
    effect = clampEffect(newEffect);
    outgoing = sprite;
    sprite = nullptr;
    state = STATE_SHOWING;
    progress = 0;
    // Even a cut enters STATE_SHOWING, with a step of 1, and so stays busy until the next update.
    step = steptbl[static_cast<std::size_t>(effect)];
    if (effect == 0)
        removeBgEffect();
    else if (outgoing)
        outgoing->setLocalZOrder(zOrder);
    removeBgStrips();

    const std::string file = findBgFile(no);
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        // Kept for finishLoad, which places the picture should it arrive later.
        pendingX = x;
        pendingY = y;
        // Nothing fetches missing pictures: the transition runs its frames and ends without
        // one, so that a script waiting for graphics goes on.
        MK_WARN("BgCtrl: background %d not found: \"%s\" nor \"%s\"", no, getBgFileName(no, "jpg").c_str(),
               file.c_str());
        return;
    }
    showPicture(file, x, y);
}

void BgCtrl::showPicture(const std::string& file, int x, int y) {
    if (!layer) return;
    engine::Sprite* picture = engine::Sprite::create(file);  // logs a picture it cannot read
    if (!picture) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float width = picture->getContentSize().width;
    // Fits the width and lets the height follow: a picture 1280 wide on a visible width of 960 is
    // scaled by 0.75.
    const float scale = width > 0 ? visible.width / width : 1.0f;
    picture->setScale(scale);
    picture->setPosition(placement(x, y));
    // One above the z-order given to outgoing, so the new picture covers the old one during the
    // transition.
    layer->addChild(picture, zOrder + 1);
    picture->setVisible(true);
    sprite = picture;

    if (effect == kFadeEffect) {
        sprite->setOpacity(0);
        engine::Action* fade = engine::FadeIn::create(stage::fadeSeconds(step));
        // The tag lets completeShow stop this action before it sets full opacity.
        fade->setTag(kFadeActionTag);
        sprite->runAction(fade);
    }
    if (striptbl[static_cast<std::size_t>(effect)] > 0) {
        // Hidden while the strips draw its parts; completeShow makes it visible when they are
        // removed.
        sprite->setVisible(false);
        buildStrips(file, sprite->getPosition(), scale);
    }
}

void BgCtrl::buildStrips(const std::string& file, engine::Vec2 centre, float scale) {
    const auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const int count = striptbl[static_cast<std::size_t>(effect)];
    // Ten strips across a visible width of 960 are 96 wide each; a single strip spans the whole
    // width.
    const float w = visible.width / static_cast<float>(count);
    engine::Texture2D* texture = sprite->getTexture();
    const float pictureW = static_cast<float>(texture->getPixelsWide());
    const float pictureH = static_cast<float>(texture->getPixelsHigh());
    const engine::Rect shown(centre.x - pictureW * scale / 2, centre.y - pictureH * scale / 2, pictureW * scale,
                             pictureH * scale);
    for (int i = 0; i < count; ++i) {
        const engine::Rect area(origin.x + static_cast<float>(i) * w, origin.y, w, visible.height);
        // Starts with zero width, showing nothing, and update widens it.
        auto* clip = engine::ClippingRectangleNode::create(engine::Rect(area.minX(), area.minY(), 0, area.size.height));
        layer->addChild(clip, zOrder + 1);
        stripClips[static_cast<std::size_t>(i)] = clip;
        // The part of the picture that lies under the strip where the main sprite stands,
        // so that the revealed part is exactly what shows once the wipe ends.
        const engine::Rect part = area.intersect(shown);
        // A strip that the picture does not reach keeps its clip but gets no copy.
        if (part.size.width <= 0 || part.size.height <= 0) continue;
        // Converts screen units back to picture units, with y measured down from the picture's top
        // edge. At scale 0.75, with the picture's left edge at 0, the strip from 192 to 288 reads
        // 128 units starting at 256.
        const engine::Rect source((part.minX() - shown.minX()) / scale, (shown.maxY() - part.maxY()) / scale,
                                  part.size.width / scale, part.size.height / scale);
        engine::Sprite* copy = engine::Sprite::create(file, source);
        if (!copy) continue;
        copy->setScale(scale);
        copy->setPosition(part.minX() + part.size.width / 2, part.minY() + part.size.height / 2);
        clip->addChild(copy);
        stripSprites[static_cast<std::size_t>(i)] = copy;
    }
}

void BgCtrl::update(float) {
    // STATE_LOADING does not advance either, so the object stays busy until finishLoad or a new
    // setImage or clearImage ends the wait.
    if (state != STATE_SHOWING && state != STATE_CLEARING) return;
    progress += step;
    if (progress >= 1.0f) {
        if (state == STATE_SHOWING)
            completeShow();
        else
            completeClear();
        return;
    }
    if (state == STATE_SHOWING && striptbl[static_cast<std::size_t>(effect)] > 0) {
        const float w = engine::Director::getInstance()->getVisibleSize().width /
                        static_cast<float>(striptbl[static_cast<std::size_t>(effect)]);
        for (engine::ClippingRectangleNode* clip : stripClips) {
            if (!clip) continue;
            engine::Rect region = clip->getClippingRegion();
            // All strips grow together from their left edges: at progress 0.5 a strip 96 wide
            // shows 48.
            region.size.width = w * progress;
            clip->setClippingRegion(region);
        }
    }
}

void BgCtrl::completeShow() {
    removeBgEffect();
    removeBgStrips();
    // When the same number is shown again, the new sprite uses that picture, so its texture stays
    // cached.
    if (prevNo != curNo) removeBgTexture(prevNo);
    if (sprite) {
        // A fade cut short by the next transition ends where it would have.
        sprite->stopActionByTag(kFadeActionTag);
        sprite->setOpacity(255);
        sprite->setVisible(true);
    }
    state = STATE_IDLE;
}

void BgCtrl::completeClear() {
    removeBg();
    removeBgEffect();
    removeBgStrips();
    if (prevNo != curNo) removeBgTexture(prevNo);
    state = STATE_IDLE;
}

// Jumps to the end state of a running transition. A wait for a file is given up in the same way,
// leaving no picture if none was loaded.
void BgCtrl::finishRunning() {
    if (state == STATE_SHOWING || state == STATE_LOADING)
        completeShow();
    else if (state == STATE_CLEARING)
        completeClear();
}

void BgCtrl::clearImage(int newEffect) {
    finishRunning();
    effect = clampEffect(newEffect);
    prevNo = curNo;
    curNo = 0;
    // Only the cross-fade changes the picture while clearing; the other nonzero effects leave it
    // as it is for their frames, then completeClear removes it.
    if (effect != 0) {
        state = STATE_CLEARING;
        progress = 0;
        step = steptbl[static_cast<std::size_t>(effect)];
        if (effect == kFadeEffect && sprite) {
            engine::Action* fade = engine::FadeOut::create(stage::fadeSeconds(step));
            fade->setTag(kFadeActionTag);
            sprite->runAction(fade);
        }
        return;
    }
    // Effect 0 removes everything at once and never becomes busy, unlike a cut in setImage.
    removeBgEffect();
    removeBg();
    removeBgStrips();
    if (prevNo != 0) removeBgTexture(prevNo);
    state = STATE_IDLE;
}

void BgCtrl::moveImage(int x, int y, int frames) {
    if (!sprite) return;
    // A new pan replaces the one still running instead of fighting it.
    sprite->stopActionByTag(kMoveActionTag);
    // The target is absolute, not relative to the present position, and 30 frames take 0.5 s.
    // state is untouched, so isBusy does not cover a pan.
    auto* move = engine::MoveTo::create(static_cast<float>(frames) / 60.0f, placement(x, y));
    engine::Action* eased = engine::EaseInOut::create(move, kPanEaseRate);
    eased->setTag(kMoveActionTag);
    sprite->runAction(eased);
}

void BgCtrl::removeBg() {
    if (sprite && layer) sprite->removeFromParent();
    sprite = nullptr;
}

void BgCtrl::removeBgEffect() {
    if (outgoing && layer) outgoing->removeFromParent();
    outgoing = nullptr;
}

void BgCtrl::removeBgStrips() {
    for (std::size_t i = 0; i < stripClips.size(); ++i) {
        if (stripClips[i] && layer) stripClips[i]->removeFromParent();
        stripClips[i] = nullptr;
        stripSprites[i] = nullptr;  // children of the clip, gone with it
    }
}

void BgCtrl::removeBgTexture(int no) {
    // 0 stands for no background, as after prepare or clearImage.
    if (no < 1) return;
    engine::TextureCache::getInstance()->removeTextureForKey(findBgFile(no));
}

// Holds the transition where it is, because update skips this state. The number and offsets used
// later are those the last setImage kept.
void BgCtrl::startLoad() { state = STATE_LOADING; }

void BgCtrl::finishLoad() {
    if (state != STATE_LOADING) {
        MK_WARN("BgCtrl: finishLoad without a background waiting for its file (state %d)", state);
        return;
    }
    // Set before the file check, so that a missing file still lets update run the transition to
    // its end and clear the busy state.
    state = STATE_SHOWING;
    const std::string file = platform::MoNativeBridge::getCachePath() + getBgFileName(curNo, "png");
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        MK_WARN("BgCtrl: background %d not found in the cache folder: \"%s\"", curNo, file.c_str());
        return;
    }
    showPicture(file, pendingX, pendingY);
}

// The identifier is only logged; finishLoad works out the path from curNo.
void BgCtrl::onSuccess(const DownloadTask& task) {
    MK_LOG("Success:%s", task.identifier.c_str());
    finishLoad();
}

void BgCtrl::onError(const DownloadTask&, int, int, const std::string&) {}

void BgCtrl::onProgress(const DownloadTask&, std::int64_t, std::int64_t, std::int64_t) {}
