#pragma once
// One animation slot of the stage: numbers 0-49 are timeline animations made
// with the layout editor, 50 and up still pictures that fade in and out, both
// from the story data in the cache folder.
#include <string>

namespace engine {
class Node;
}

class AnimCtrl {
public:
    enum State : int { IDLE = 0, STARTING = 1, ENDING = 2 };
    static constexpr int kLastTimeline = 49;
    static constexpr int kZOrder = 45;
    static constexpr int kStillFadeFrames = 15;

    /// The stage layer (not owned) and the slot index (kept, no effect).
    void prepare(engine::Node* layer, int slot);
    /// Shows animation `n` (negative counts as 0), replacing what the slot
    /// shows; a timeline loops when `loop` is set. A file that is missing is
    /// skipped with a log line and leaves the slot empty and idle.
    void start(int n, bool loop);
    /// Removes the animation: a timeline on the next frame, a still after fading out.
    void end();

    void update(float dt);
    bool isBusy() const { return state != IDLE; }

    int getState() const { return state; }
    int getNumber() const { return number; }
    int getSlot() const { return slot; }
    engine::Node* getNode() const { return node; }
    /// The cache folder's file for animation `n`.
    static std::string pathFor(int n);

private:
    void removeNode();

    engine::Node* layer = nullptr;  // the stage layer, not owned
    int state = IDLE;
    float progress = 0;
    float step = 0;
    int slot = 0;
    int number = 0;
    engine::Node* node = nullptr;  // a child of layer while shown
};
