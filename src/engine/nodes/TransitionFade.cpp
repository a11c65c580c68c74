/*
 * Runs a timed cross-over by counting director frames rather than summing time steps. onEnter
 * notes the starting frame, and both update and draw ask elapsed() how far the fade has come, so
 * they agree within a frame. Once the count reaches frames_, update passes the incoming scene to
 * the director, and handedOver_ tells onExit to leave that scene running.
 */
#include "engine/nodes/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Director.h"
#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    if (!scene) {
        MK_WARN("TransitionFade: null scene ignored");
        return nullptr;
    }
    auto* t = new TransitionFade();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->inScene_ = scene;
    t->outScene_ = Director::getInstance()->getRunningScene();
    t->color_ = color;
    // Clamped as a double before the cast, since converting an out-of-range value to int is
    // undefined. 0.5 s gives 30 frames; zero, negative or non-finite durations give 1, so draw
    // never divides by zero.
    const double frames = std::isfinite(duration) ? std::round(double(duration) * 60.0) : 1.0;
    t->frames_ = static_cast<int>(std::clamp(frames, 1.0, 1e7));
    t->autorelease();
    return t;
}

int TransitionFade::elapsed() const {
    // The director counts frames as they finish, so the frame being stepped is one more.
    const std::uint64_t now = Director::getInstance()->getFrameCount() + 1;
    // The subtraction is unsigned, so the comparison keeps it from wrapping.
    const std::uint64_t shown = now >= firstFrame_ ? now - firstFrame_ + 1 : 0;
    return static_cast<int>(std::min<std::uint64_t>(shown, static_cast<std::uint64_t>(frames_)));
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    firstFrame_ = Director::getInstance()->getFrameCount() + 1;
    handedOver_ = false;
    if (!inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    // Replaced before it finished: the new scene never reached the director, so it leaves with us.
    if (!handedOver_ && inScene_->isRunning()) {
        inScene_->onExit();
        inScene_->cleanup();
    }
    Scene::onExit();
}

void TransitionFade::update(float) {
    if (handedOver_ || elapsed() < frames_) return;
    handedOver_ = true;
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionFade::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    const float t = static_cast<float>(elapsed()) / static_cast<float>(frames_);
    const bool firstHalf = t < 0.5f;
    Scene* shown = firstHalf ? outScene_.get() : inScene_.get();
    if (shown) shown->visit(ctx, nodeToWorld, displayedOpacity);
    // With 60 frames, frame 15 covers half, frame 30 fully hides the switch of scenes, and frame
    // 60 covers nothing.
    const float cover = firstHalf ? t * 2 : 2 - t * 2;
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255.0f));
    ctx.fillRect(Rect(0, 0, kDesignWidth, kDesignHeight), {color_.r, color_.g, color_.b, alpha});
}

}  // namespace engine
