/*
 * Drives the director one frame at a time through a fade between two scenes and checks the colour
 * at the screen's centre, which scene is running and how often the incoming one updates. The
 * fixture's draw hook paints the scene it is given into a headless surface, so stepFrame both
 * advances and draws, and centre reads the result. The director is a singleton shared by the
 * tests, so it is purged before and after each one.
 */
#include "engine/nodes/TransitionFade.h"

#include <gtest/gtest.h>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/LayerColor.h"

using engine::Color4B;
using engine::Director;
using engine::Scene;
using engine::TransitionFade;
using rendertest::near;
using rendertest::pixelAt;

namespace {

Scene* colourScene(Color4B colour) {
    Scene* s = Scene::create();
    s->addChild(engine::LayerColor::create(colour));
    return s;
}

// Counts its own updates, to show when the director runs it.
class CountingScene : public Scene {
public:
    static CountingScene* create() {
        auto* s = new CountingScene();
        s->init();
        s->addChild(engine::LayerColor::create({0, 0, 255, 255}));
        s->scheduleUpdate();
        // Autorelease comes after the set-up and passes the creation reference to the pool; a test
        // that needs the scene for longer must retain it.
        s->autorelease();
        return s;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

class TransitionFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->purge();
        Director::getInstance()->setDrawHook([this](Scene* scene) {
            // Each drawn frame starts from opaque black, so nothing of the previous one remains
            // under the fade.
            surface_.context().beginFrame({0, 0, 0, 255});
            scene->visit(surface_.context(), engine::Affine{}, 255);
        });
    }
    // Runs while surface_ still exists, which matters because the draw hook refers to it. Draining
    // the pool then releases objects that were still waiting there.
    void TearDown() override {
        Director::getInstance()->purge();
        engine::AutoreleasePool::drain();
    }
    engine::PixelRgba centre() {
        auto f = surface_.context().capture();
        return pixelAt(f.get(), 667, 375);
    }
    engine::HeadlessSurface surface_;
};

}  // namespace

TEST_F(TransitionFadeTest, FadesOutToTheColourAndInFromIt) {
    auto* director = Director::getInstance();
    director->runWithScene(colourScene({255, 0, 0, 255}));
    director->stepFrame();
    CountingScene* next = CountingScene::create();
    TransitionFade* fade = TransitionFade::create(1.0f, next, {0, 0, 0});  // 60 frames
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFrameCount(), 60);
    director->replaceScene(fade);
    struct Step {
        int frame;  // of the transition, from 1
        Color4B expected;
    };
    // The first 30 frames fade out and the other 30 fade in. At frame 1 red keeps 29/30 of 255,
    // about 247; at 15 half is left; at 30 only the fade colour shows; at 31 blue starts at 1/30,
    // about 8.
    const Step steps[] = {
        {1, {247, 0, 0, 255}},   {15, {128, 0, 0, 255}}, {29, {8, 0, 0, 255}},
        {30, {0, 0, 0, 255}},   {31, {0, 0, 8, 255}},    {45, {0, 0, 128, 255}},
        {60, {0, 0, 255, 255}},
    };
    int frame = 0;
    for (const Step& s : steps) {
        // The frame count carries over from row to row, so the table must be in rising order.
        while (frame < s.frame) {
            director->stepFrame();
            ++frame;
        }
        EXPECT_EQ(director->getRunningScene(), fade) << s.frame;
        auto p = centre();
        EXPECT_TRUE(near(p, s.expected, 3)) << "frame " << s.frame << ": " << int(p.r) << "," << int(p.b);
        if (s.frame == 30) rendertest::keepArtifact(surface_.context(), "TransitionFade.MidPoint");
    }
    EXPECT_TRUE(next->isRunning()) << "the new scene entered when the fade began";
    // The bound leaves room for one of the 60 frames to pass without an update.
    EXPECT_GE(next->updates, 59);
    // The fade is still the running scene on its last frame; the hand-over takes one more step.
    director->stepFrame();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_TRUE(near(centre(), {0, 0, 255, 255}));
    int before = next->updates;
    director->stepFrame();
    EXPECT_EQ(next->updates, before + 1) << "entered once, updated once per frame";
}

TEST_F(TransitionFadeTest, ShortDurationsAndOtherColours) {
    struct Case {
        float duration;
        int frames;
    };
    // Zero, negative and very short durations come to one frame; 0.004 s is only 0.24 of a frame.
    const Case cases[] = {{0.5f, 30}, {0.0f, 1}, {-3.0f, 1}, {0.004f, 1}, {2.0f, 120}};
    for (const Case& c : cases) {
        TransitionFade* t = TransitionFade::create(c.duration, Scene::create(), {255, 255, 255});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getFrameCount(), c.frames) << c.duration;
    }
    EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);

    auto* director = Director::getInstance();
    director->runWithScene(colourScene({0, 0, 0, 255}));
    director->stepFrame();
    // Both scenes are black, so white at the centre can only come from the fade itself, which
    // covers everything at frame 15 of 30.
    director->replaceScene(TransitionFade::create(0.5f, colourScene({0, 0, 0, 255}), {255, 255, 255}));
    for (int i = 0; i < 15; ++i) director->stepFrame();
    EXPECT_TRUE(near(centre(), {255, 255, 255, 255}, 3)) << "mid-point of a white fade";
}

TEST_F(TransitionFadeTest, ReplacedBeforeItEndsTheNewSceneLeavesWithIt) {
    auto* director = Director::getInstance();
    director->runWithScene(colourScene({255, 0, 0, 255}));
    CountingScene* abandoned = CountingScene::create();
    // Keeps the scene alive after the director lets go of it, so that its counter can still be
    // read; the release at the end balances this.
    abandoned->retain();
    director->replaceScene(TransitionFade::create(1.0f, abandoned));
    // Ten of 60 frames stop within the fade-out, when the incoming scene is already running.
    for (int i = 0; i < 10; ++i) director->stepFrame();
    EXPECT_TRUE(abandoned->isRunning());
    Scene* other = colourScene({0, 255, 0, 255});
    director->replaceScene(other);
    director->stepFrame();
    EXPECT_EQ(director->getRunningScene(), other);
    EXPECT_FALSE(abandoned->isRunning());
    int updates = abandoned->updates;
    // Sixty more frames go past the point where the old fade would have ended, so a late hand-over
    // or a stray update would show.
    for (int i = 0; i < 60; ++i) director->stepFrame();
    EXPECT_EQ(abandoned->updates, updates);
    EXPECT_EQ(director->getRunningScene(), other) << "the old transition never hands over";
    abandoned->release();
}
