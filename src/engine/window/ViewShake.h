#pragma once
// A short shake of the shown view: where a desktop has no vibration motor, the
// window moves the design area back and forth for a few frames instead. The
// scene graph is never touched, so the game sees nothing of it.

namespace engine {

class ViewShake {
public:
    /// Starts (or restarts) a shake of `frames` frames, `amplitude` output pixels at first.
    void start(int frames, int amplitude);
    /// The offset to show the next frame at; steps the shake by one frame.
    /// Swings left and right, fading to 0; (0, 0) once the shake is over.
    struct Offset {
        int x = 0, y = 0;
    };
    Offset nextFrame();
    bool isShaking() const { return left_ > 0; }

private:
    int frames_ = 0;
    int left_ = 0;
    int amplitude_ = 0;
};

}  // namespace engine
