#pragma once
// The stage's full-screen fades to and from black or white, and repeated
// colour flashes, with one colour overlay in the stage layer. The overlay's
// z-order is picked per fade from a table of four, so that a fade covers the
// whole stage, only backgrounds and portraits, or only the background.
#include <array>
#include <cstdint>

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

class FadeCtrl {
public:
    enum State : int {
        IDLE = 0,
        COVERING = 1,   // fading the overlay in; it stays opaque at the end
        UNCOVERING = 2, // fading the overlay out; it is hidden at the end
        FLASH_RISE = 4,
        FLASH_FALL = 5,
    };
    static constexpr int kZIndexCount = 4;

    /// Makes the hidden overlay in `layer` (not owned) and the z-order table
    /// (z0, z1, z2, 0). Nodes of an earlier prepare are forgotten, not touched:
    /// the scene clears the stage between chapters.
    void prepare(engine::Node* layer, int z0, int z1, int z2);

    /// Fades with z index `index` (0-3), a kept value with no further effect,
    /// and a length in frames (below 1 counts as 1).
    void bi(int index, int value, int frames);  // black cover lifts, then hides
    void bo(int index, int value, int frames);  // black cover falls and stays
    void wi(int index, int value, int frames);  // as bi in white
    void wo(int index, int value, int frames);  // as bo in white
    /// `count` rises and falls of `frames` each in the colour, then hidden.
    /// 0 frames makes every phase one frame long.
    void flash(int index, int frames, int count, int red, int green, int blue);
    /// Hides the overlay at once; a running phase still counts its frames.
    void clear();

    void update(float dt);
    bool isBusy() const { return state != IDLE; }

    int getState() const { return state; }
    int getCount() const { return count; }
    float getProgress() const { return progress; }
    engine::LayerColor* getOverlay() const { return overlay; }

    /// The four fades, in the order of their table.
    enum Kind : int { BI, BO, WI, WO };

private:
    void fade(Kind kind, int index, int value, int frames);
    /// The overlay shown at the z-order of `index`, its actions stopped.
    void place(int index);
    void startFlashHalf(std::uint8_t fromOpacity, bool rising);

    engine::Node* layer = nullptr;  // the stage layer, not owned
    int state = IDLE;
    int count = 0;
    float progress = 0;
    float step = 0;
    std::array<int, kZIndexCount> zTable{};
    engine::LayerColor* overlay = nullptr;  // a child of layer
    int flashFrames = 0;  // frames per half of the running flash
};
