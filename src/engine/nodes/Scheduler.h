#pragma once
// Per-frame updates and timers, counted in whole frames.
// - Updates run in the order they were scheduled; one scheduled during the
//   update step starts in the next frame.
// - A timer of d seconds waits n = max(1, round(d * 60)) frames: it fires on
//   the n-th frame after the one in which it was scheduled (between frames,
//   the last finished frame counts as that frame).
// - A node's updates and timers run and count only while the node is running.
// - Unscheduling at any time, also from inside a callback, takes effect at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() = default;

    /// Calls target->update(dt) once per frame. Scheduling twice changes nothing.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    /// A timer that fires once. `target` may be null (a timer of no node, always counted).
    /// The same key on the same target replaces the earlier timer.
    void scheduleOnce(std::function<void(float)> callback, Node* target, float delay, const std::string& key);
    /// A timer that fires every max(1, round(interval * 60)) frames until unscheduled.
    void schedule(std::function<void(float)> callback, Node* target, float interval, const std::string& key);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    /// Removes the update and every timer of the target.
    void unscheduleAllForTarget(Node* target);

    // Driven by the Director.
    void beginFrame(std::uint64_t frame) { frame_ = frame; }
    std::uint64_t currentFrame() const { return frame_; }
    void runUpdates(float dt);
    void runTimers();
    void clear();

private:
    struct UpdateEntry {
        Node* target;
        bool alive;
    };
    struct Timer {
        std::function<void(float)> callback;
        Node* target;
        std::string key;
        int intervalFrames;
        int framesLeft;
        bool repeat;
        bool alive;
        std::uint64_t scheduledFrame;
    };

    void add(std::function<void(float)> callback, Node* target, float seconds, const std::string& key,
             bool repeat);
    void killTimer(Timer& timer);
    void compact();

    std::vector<UpdateEntry> updates_;
    // Timers are held by pointer so that a running callback never moves.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint64_t frame_ = 0;
    int iterating_ = 0;
    bool hasDead_ = false;
};

}  // namespace engine
