/*
 * Owns the scheduler, the action manager and the event dispatcher, and drives them from stepFrame.
 * Scene replacements and platform input are only stored when they arrive; the next frame picks
 * them up at its start, so a callback does not lose its scene halfway through a frame by calling
 * replaceScene. purge takes everything down and sets the frame numbers back to zero.
 */
#include "engine/nodes/Director.h"

#include "engine/nodes/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Scheduler.h"

namespace engine {

static_assert(Director::kFrameSeconds == Scheduler::kFrameSeconds, "one frame is one engine step everywhere");

Director* Director::getInstance() {
    // Never destroyed: nodes alive at exit must still find their managers.
    static auto* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        MK_WARN("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        MK_WARN("Director::replaceScene: null scene ignored");
        return;
    }
    // Retained before the pending scene is released, so handing in the same pending scene twice
    // cannot drop its last reference.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::applyNextScene() {
    if (!nextScene_) return;
    Scene* incoming = nextScene_;
    // Emptied before any callback runs, so a replaceScene call from onExit or onEnter is kept for
    // the next frame. The reference taken by replaceScene passes on to runningScene_ without
    // another retain.
    nextScene_ = nullptr;
    if (Scene* outgoing = runningScene_; outgoing != incoming) {
        // While the old scene leaves, getRunningScene returns null.
        runningScene_ = nullptr;
        if (outgoing) {
            outgoing->onExit();
            outgoing->cleanup();
            outgoing->release();
        }
        runningScene_ = incoming;
        // A transition has already entered the scene it hands over.
        if (!incoming->isRunning()) incoming->onEnter();
        // Skipped when no scene was running before, since nothing was replaced.
        if (outgoing && sceneReplacedHook_) sceneReplacedHook_();
    } else {
        incoming->release();  // replacing a scene by itself changes nothing
    }
}

void Director::setAnimationInterval(double seconds) {
    // Written as a positive test, so NaN is refused along with zero and negative values.
    if (seconds > 0) {
        animationInterval_ = seconds;
    } else {
        MK_WARN("Director::setAnimationInterval: %g is not a positive interval; kept %g", seconds,
               animationInterval_);
    }
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPointYUp) {
    input_.push_back({false, phase, id, designPointYUp, KeyCode::None});
}

void Director::queueBackKey() { input_.push_back({true, TouchPhase::Began, 0, {}, KeyCode::Back}); }

void Director::dispatchInput() {
    // Events queued by the listeners themselves wait for the next frame.
    std::vector<QueuedInput> batch;
    batch.swap(input_);
    for (const QueuedInput& in : batch) {
        if (in.isKey) {
            eventDispatcher_->dispatchKeyReleased(in.key);
        } else {
            eventDispatcher_->dispatchTouch(in.phase, in.id, in.point);
        }
    }
}

void Director::stepFrame() {
    if (!animating_) return;
    if (inFrame_) {
        MK_WARN("Director::stepFrame: called inside frame %llu; ignored",
               static_cast<unsigned long long>(frameCount_ + 1));
        return;
    }
    inFrame_ = true;
    // frameCount_ counts completed frames, so the one in progress is one higher. The first frame
    // is 1, which lets actions stamped 0 before it take their first step there.
    const std::uint64_t frame = frameCount_ + 1;
    Log::setFrame(frame);
    scheduler_->beginFrame(frame);
    actionManager_->beginFrame(frame);

    // The scene swap comes first, so input and updates already meet the new scene. An action
    // started by onEnter or by input in frame 5 is stamped 5, and the update below leaves it for
    // frame 6.
    applyNextScene();
    dispatchInput();
    actionManager_->update();
    scheduler_->runUpdates(kFrameSeconds);
    scheduler_->runTimers();
    if (drawHook_ && runningScene_) drawHook_(runningScene_);

    // Drained after drawing, so objects autoreleased during the frame last until its end.
    AutoreleasePool::drain();
    frameCount_ = frame;
    Log::setFrame(frameCount_);
    inFrame_ = false;
}

void Director::purge() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (Scene* scene = runningScene_) {
        runningScene_ = nullptr;
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    drawHook_ = nullptr;
    sceneReplacedHook_ = nullptr;
    input_.clear();
    eventDispatcher_->clear();
    actionManager_->clear();
    scheduler_->clear();
    // Drained after the managers are cleared, so objects autoreleased during that teardown go as
    // well.
    AutoreleasePool::drain();
    // Without this reset, an action added after a purge at frame 500 would be stamped 500 and,
    // with counting restarted at 1, would not step until frame 501.
    scheduler_->beginFrame(0);
    actionManager_->beginFrame(0);
    frameCount_ = 0;
    Log::setFrame(0);
    animating_ = true;
    animationInterval_ = 1.0 / 60.0;
}

}  // namespace engine
