#pragma once
// The game's own assets (the build tree's resource root) with the game's search
// paths, a fresh data folder and settings store, and real touches through the
// director's input queue, one frame a step: for the title-flow scene tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/TempFolder.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "support/ScopedState.h"

namespace scenetest {

class TitleFlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the scene as the first one (no transition).
    static void run(engine::Scene* scene);
    static void step(int frames = 1);
    /// Design points, y up. Each queues the touch and runs the frame that dispatches it.
    static void tap(engine::Vec2 p);
    static void down(engine::Vec2 p);
    static void move(engine::Vec2 p);
    static void up(engine::Vec2 p);
    static void backKey();
    static std::uint64_t frame() { return engine::Director::getInstance()->getFrameCount(); }

    /// The layer of the running scene (its first child), once any transition has ended.
    template <class T>
    static T* shown() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    /// Steps until the running scene's layer is a T (at most `limit` frames); the frames taken.
    template <class T>
    static int stepUntilShown(int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (shown<T>()) return i;
            step();
        }
        return shown<T>() ? limit : -1;
    }
    /// The settings store's file in the data folder, written before the scene starts.
    void writeSettings(const std::string& json);
    /// A snapshot of `story` with the packed chapter word (continue | cleared << 16).
    void writeSnapshot(int story, int continueChapter, int clearedChapter);

    testing_support::TempFolder data_{"title-flow"};
    std::unique_ptr<testing_support::ScopedFileLookup> lookup_;
    std::unique_ptr<testing_support::ScopedLogCapture> log_;
    std::string savedWritable_;
};

/// Whether any captured log line contains the text.
bool logHas(const std::string& text);

}  // namespace scenetest

namespace scenetest {
/// Where a node's anchor is on the screen (design points, y up): where a tap on a button lands.
inline engine::Vec2 onScreen(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace scenetest
