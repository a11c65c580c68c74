#pragma once
// Runs a function once. Alone it runs on the frame after it was started;
// inside a sequence it runs as soon as the sequence reaches it.
#include <functional>

#include "engine/nodes/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

}  // namespace engine
