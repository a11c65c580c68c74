#pragma once
// The frame loop. One frame (stepFrame) is, in this order:
//   0. a scene handed to replaceScene becomes the running scene;
//   1. queued input is dispatched;
//   2. actions advance one frame;
//   3. per-frame updates run, in the order they were scheduled;
//   4. timers that are due fire;
//   5. the draw hook draws the running scene;
// then the autorelease pool is drained and the frame counter goes up.
// Headless and windowed runs both step exactly 1/60 s per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/EventListenerKeyboard.h"
#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    /// With no scene running, the scene starts at once (onEnter now); otherwise
    /// it is the same as replaceScene.
    void runWithScene(Scene* scene);
    /// The scene becomes the running one at the start of the next frame: the
    /// old scene gets onExit and cleanup, the new one onEnter. A second call
    /// before that frame replaces the pending scene.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    /// The scene waiting for the next frame, if any.
    Scene* getNextScene() const { return nextScene_; }

    Size getVisibleSize() const { return {kDesignWidth, kDesignHeight}; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }

    /// Stored for the window loop's pacing; a frame always steps 1/60 s of engine time.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    /// The engine time of one frame, in seconds.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    /// One frame. Called from inside a frame (a callback), it does nothing (logged).
    void stepFrame();
    /// Frames completed since start (or since purge).
    std::uint64_t getFrameCount() const { return frameCount_; }

    /// Going to the background: while stopped, stepFrame does nothing at all
    /// (no input, actions, updates, timers, drawing; the frame count stays).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    /// Input from the platform, dispatched in step 1 of the next frame, in the
    /// order queued. Points are design points, y up. Input queued while the
    /// animation is stopped waits for the first frame after it starts again.
    void queueTouch(TouchPhase phase, int id, Vec2 designPointYUp);
    /// The Android back key, delivered as a release of KeyCode::Back.
    void queueBackKey();
    std::size_t getQueuedInputCount() const { return input_.size(); }

    /// Called in step 5 with the running scene (the platform draws it).
    void setDrawHook(std::function<void(Scene*)> hook) { drawHook_ = std::move(hook); }
    /// Called once a scene has replaced another and the old one is let go (a
    /// transition's end included): the moment to drop what only the old one used.
    void setSceneReplacedHook(std::function<void()> hook) { sceneReplacedHook_ = std::move(hook); }

    /// Ends everything: both scenes leave and are cleaned up, every action,
    /// timer, listener and queued event is dropped, the pool is drained and
    /// the counters start again. Used by tests and at exit.
    void purge();

private:
    Director();
    ~Director();

    void applyNextScene();
    void dispatchInput();

    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 point;
        KeyCode key;
    };

    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::vector<QueuedInput> input_;
    std::function<void(Scene*)> drawHook_;
    std::function<void()> sceneReplacedHook_;
    double animationInterval_ = 1.0 / 60.0;
    std::uint64_t frameCount_ = 0;
    bool animating_ = true;
    bool inFrame_ = false;
};

}  // namespace engine
