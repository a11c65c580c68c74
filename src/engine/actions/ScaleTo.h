#pragma once
// Scale action: from the scale at the start to the target scale (uniform or x and y).
#include "engine/nodes/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), toX_(scaleX), toY_(scaleY) {}
    float fromX_ = 1, fromY_ = 1;
    float toX_, toY_;
};

}  // namespace engine
