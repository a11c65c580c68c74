/*
 * Lets tests drive the engine by hand: SetUp puts a new scene on the shared Director, step
 * advances it by a number of frames, and frame reads its counter.
 */
#pragma once
// A running scene and a clean Director for every engine test.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director outlives each test, so whatever an earlier one left running is dropped
        // before the new scene starts.
        engine::Director::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { engine::Director::getInstance()->purge(); }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame();
    }
    static std::uint64_t frame() { return engine::Director::getInstance()->getFrameCount(); }

    // A plain pointer that is not retained here; use it only before TearDown purges the Director.
    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
