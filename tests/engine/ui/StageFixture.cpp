/*
 * Gives each widget test a clean director with a fresh running scene, and turns touches into
 * frames. The touch helpers queue events on the director and then step it, so their effects have
 * taken place when they return. The director and the texture cache are singletons shared by the
 * tests of a process, so state is cleared on both sides of a test.
 */
#include "StageFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/RenderTestSupport.h"
#include "engine/render/TextureCache.h"

#include <ostream>

namespace uitest {

using engine::Director;
using engine::TouchPhase;

void StageTest::SetUp() {
    Director::getInstance()->purge();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together, as in "RadioButtonTest.SelectByIndex", keep the pictures of
    // different tests apart.
    dir = rendertest::tempDir(std::string(info->test_suite_name()) + "." + info->name());
    scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
}

void StageTest::TearDown() {
    // The scene goes first, then the cached textures; the pool is drained last to release what is
    // still waiting in it.
    Director::getInstance()->purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::drain();
}

void StageTest::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
}

void StageTest::down(engine::Vec2 p, int id) {
    Director::getInstance()->queueTouch(TouchPhase::Began, id, p);
    step();
}

void StageTest::move(engine::Vec2 p, int id) {
    Director::getInstance()->queueTouch(TouchPhase::Moved, id, p);
    step();
}

void StageTest::up(engine::Vec2 p, int id) {
    Director::getInstance()->queueTouch(TouchPhase::Ended, id, p);
    step();
}

void StageTest::tap(engine::Vec2 p, int id) {
    Director::getInstance()->queueTouch(TouchPhase::Began, id, p);
    Director::getInstance()->queueTouch(TouchPhase::Ended, id, p);
    step();
}

// Takes moves + 2 frames. From y 350 to 450 in 4 moves the finger passes 375, 400, 425 and 450, so
// the last move is already at the end point and the release adds no distance.
void StageTest::drag(engine::Vec2 from, engine::Vec2 to, int moves, int id) {
    down(from, id);
    for (int i = 1; i <= moves; ++i) move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)), id);
    up(to, id);
}

std::string StageTest::png(const std::string& name, int w, int h, engine::Color4B fill) {
    return rendertest::writeTestPng(dir, name, w, h, fill);
}

// The callbacks hold a pointer to this record, so it must stay alive and in place while the widget
// can call them.
void TouchRecord::attach(engine::ui::Widget* w) {
    w->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) { events.push_back(type); });
    w->addClickEventListener([this](engine::Ref*) { ++clicks; });
}

const char* name(engine::ui::TouchEventType type) {
    switch (type) {
        case engine::ui::TouchEventType::BEGAN: return "BEGAN";
        case engine::ui::TouchEventType::MOVED: return "MOVED";
        case engine::ui::TouchEventType::ENDED: return "ENDED";
        case engine::ui::TouchEventType::CANCELED: return "CANCELED";
    }
    return "?";
}

}  // namespace uitest

namespace engine::ui {
// GoogleTest finds this by the enum's namespace, so it has to live in engine::ui for failures to
// show names.
void PrintTo(TouchEventType type, std::ostream* os) { *os << uitest::name(type); }
}  // namespace engine::ui
