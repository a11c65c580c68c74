#pragma once
// The gold frame that shows which row, answer or button the arrow keys have
// picked: four strips drawn above everything in the running scene. The frame
// node belongs to the scene; when the scene goes, so does the node, and the
// pointer here is reset by the node itself.
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class FocusFrame {
public:
    static constexpr int kZOrder = 100000;  // above every layer a scene has
    static constexpr float kThickness = 4;

    FocusFrame() = default;
    ~FocusFrame();
    FocusFrame(const FocusFrame&) = delete;
    FocusFrame& operator=(const FocusFrame&) = delete;

    /// Frames `area` (design points, y up) in the running scene.
    void show(const engine::Rect& area);
    void hide();
    bool isShown() const { return node_ != nullptr; }

private:
    friend class FocusFrameNode;
    engine::Node* node_ = nullptr;  // not owning: the scene owns it
};
