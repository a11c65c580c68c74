#pragma once
// A running scene on the headless stage and real touches through the
// director's input queue, one frame per step, for the widget tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Widget.h"

namespace uitest {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void step(int frames = 1);
    /// Each queues one touch event and runs the frame that dispatches it.
    static void down(engine::Vec2 p, int id = 0);
    static void move(engine::Vec2 p, int id = 0);
    static void up(engine::Vec2 p, int id = 0);
    /// Down and up in the same frame.
    static void tap(engine::Vec2 p, int id = 0);
    /// Down at `from`, `moves` evenly spaced moves to `to`, up at `to`.
    static void drag(engine::Vec2 from, engine::Vec2 to, int moves = 8, int id = 0);

    /// A one-colour PNG in the test's own folder; returns its full path.
    std::string png(const std::string& name, int w, int h, engine::Color4B fill);

    engine::Scene* scene = nullptr;  // the running scene
    std::string dir;
};

/// What a widget reported through its callbacks.
struct TouchRecord {
    std::vector<engine::ui::TouchEventType> events;
    int clicks = 0;
    void attach(engine::ui::Widget* w);
};

const char* name(engine::ui::TouchEventType type);

}  // namespace uitest

namespace engine::ui {
void PrintTo(TouchEventType type, std::ostream* os);
}
