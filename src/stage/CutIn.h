#pragma once
// A cut-in: one picture from the story data in the cache folder, shown as a
// band that opens, holds and bursts away; busy for 77 + 17 frames.
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class CutIn {
public:
    enum State : int { IDLE = 0, SHOWING = 1, LEAVING = 2 };
    static constexpr int kShowingFrames = 77;
    static constexpr int kLeavingFrames = 17;
    static constexpr const char* kFileFormat = "images/cutin/%04d.png";

    /// The band's left and top edge relative to the visible origin, its z-order and the stage layer (not owned).
    void prepare(int x, int y, int z, engine::Node* layer);
    /// Shows cut-in `n` (negative counts as 0). A picture that is missing is
    /// skipped with a log line and leaves the controller idle.
    void start(int n);
    /// Removes the picture at once.
    void clear();

    void update(float dt);
    bool isBusy() const { return state != IDLE; }

    int getState() const { return state; }
    int getNumber() const { return number; }
    engine::Sprite* getSprite() const { return sprite; }
    /// The cache folder's file for cut-in `n`.
    static std::string pathFor(int n);

private:
    void removeSprite();

    engine::Node* layer = nullptr;  // the stage layer, not owned
    int state = IDLE;
    int number = 0;
    float progress = 0;
    float step = 0;
    int baseX = 0;
    int baseY = 0;
    int zOrder = 0;
    engine::Sprite* sprite = nullptr;  // a child of layer while shown
};
