#pragma once
// Position actions.
#include "engine/nodes/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

/// From the position at the start to `position`; exactly there on the last frame.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), to_(position) {}
    Vec2 from_;
    Vec2 to_;
};

/// From the position at the start by `delta`.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 from_;
    Vec2 delta_;
};

}  // namespace engine
