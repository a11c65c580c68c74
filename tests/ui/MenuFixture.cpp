/*
 * Puts a menu test on a headless stage and takes it down again. SetUp() saves the resource root
 * before replacing it and adds the stage layer to the scene that StageTest has set up; TearDown()
 * runs the base teardown first and only then restores the root. In between, a Ticker node in the
 * scene calls the test's callback on each step, and logLines() searches the captured log.
 */
#include "MenuFixture.h"

#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/window/HeadlessSurface.h"

namespace menutest {

namespace {

// A node whose per-frame update calls the menus' owner-side tick.
class Ticker : public engine::Node {
public:
    static Ticker* create(std::function<void()> tick) {
        auto* t = new Ticker();
        t->init();
        t->tick_ = std::move(tick);
        t->autorelease();
        return t;
    }
    // An empty tick_ would throw std::bad_function_call here.
    void update(float) override { tick_(); }

private:
    std::function<void()> tick_;
};

}  // namespace

void MenuTest::SetUp() {
    StageTest::SetUp();
    oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
    // Layouts cached under the previous root must not be served for this one.
    engine::LayoutReader::purgeCache();
    engine::Log::toCapture();
    engine::Log::clearCaptured();
    stage = engine::Layer::create();
    scene->addChild(stage);
}

void MenuTest::TearDown() {
    engine::Log::clearCaptured();
    engine::Log::toStderr();
    StageTest::TearDown();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
    engine::LayoutReader::purgeCache();
    AudioHelper::destroyInstance();
}

void MenuTest::drive(std::function<void()> tick) {
    Ticker* ticker = Ticker::create(std::move(tick));
    scene->addChild(ticker);
    ticker->scheduleUpdate();
}

int MenuTest::stepUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    // The condition is tested before the step, so one that already holds returns 0. A return of
    // `limit` does not tell whether it was met.
    while (!done() && frames < limit) {
        step();
        ++frames;
    }
    return frames;
}

std::vector<std::string> MenuTest::logLines(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : engine::Log::captured())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

std::string MenuTest::sjis(const std::string& utf8) { return MoCommonUtil::utf8ToSjis(utf8); }

engine::SurfacePtr MenuTest::shot(const std::string& name) {
    engine::HeadlessSurface surface;
    if (!surface.ok()) return nullptr;
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    ctx.saveScreenshot(std::string(MIROKAN_TEST_ARTIFACTS) + "/" + name + ".png");
    return ctx.capture();
}

}  // namespace menutest
