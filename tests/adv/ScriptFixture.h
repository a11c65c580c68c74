#pragma once
// Runs small scripts written in the assembly language through AdvGame on a
// headless stage (the build's assets, a running scene, real touches through the
// director), with the diagnostic log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/AdvGame.h"
#include <filesystem>

#include "app/AppDelegate.h"
#include "app/MoGlobalData.h"
#include "app/TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"
#include "mirokan-script/Assembler.h"

/// The stage layer: runs the game's frame from its per-frame update, as the
/// adventure scene does.
class ScriptStage : public engine::Layer {
public:
    static ScriptStage* create(AdvGame* game) {
        auto* stage = new ScriptStage();
        stage->game_ = game;
        stage->init();
        stage->autorelease();
        stage->scheduleUpdate();
        return stage;
    }
    void update(float dt) override {
        if (game_ && running_) game_->update(dt);
    }
    void setRunning(bool on) { running_ = on; }

private:
    AdvGame* game_ = nullptr;
    bool running_ = true;
};

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = engine::Log::sink();
        engine::Log::toCapture();
        engine::Log::clearCaptured();
        auto* files = engine::FileUtils::getInstance();
        savedRoot_ = files->getResourceRoot();
        savedPaths_ = files->getSearchPaths();
        savedWritable_ = files->getWritablePath();
        files->setResourceRoot(MIROKAN_BINARY_DIR "/assets");
        files->setSearchPaths(std::vector<std::string>(std::begin(AppDelegate::kSearchPaths), std::end(AppDelegate::kSearchPaths)));
        engine::Director::getInstance()->purge();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        MoGlobalData::setStoryNo(PHASE_ADV_9);
        engine::FileUtils::getInstance()->setWritablePath(data_.path());
        std::filesystem::create_directories(data_ / "assets");
        engine::SettingsStore::getInstance()->open(data_ / engine::SettingsStore::kFileName);
        game_ = std::make_unique<AdvGame>();
        stage_ = ScriptStage::create(game_.get());
        scene_->addChild(stage_);
    }

    void TearDown() override {
        // The game goes first: its controllers point into the stage.
        game_.reset();
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::drain();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot_);
        files->setSearchPaths(savedPaths_);
        files->setWritablePath(savedWritable_);
        MoGlobalData::resetForTesting();
        engine::Log::clearCaptured();
        if (previousSink_ == engine::Log::Sink::Off) engine::Log::off();
        else if (previousSink_ == engine::Log::Sink::Stderr) engine::Log::toStderr();
    }

    static std::vector<unsigned char> assembled(const std::string& source) {
        auto result = mirokan_script::assemble(source, "fixture.mas");
        EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].format());
        return result.bytes;
    }

    /// Loads the script and clears the log lines of loading.
    void load(const std::string& source) { loadBytes(assembled(source)); }
    void loadBytes(std::vector<unsigned char> bytes) {
        stage_->removeAllChildren();
        game_->prepare(stage_, std::move(bytes), "fixture.bin");
        engine::Log::clearCaptured();
    }

    /// One frame of the game: input, actions, the game's update, the draw.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame();
    }
    /// The centre of a node of the stage in design points (y up), where a tap hits it.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    /// A tap on the stage away from its buttons, dispatched in the next frame.
    void tap(engine::Vec2 p = engine::Vec2(667, 400)) {
        engine::Director::getInstance()->queueTouch(engine::TouchPhase::Began, 0, p);
        engine::Director::getInstance()->queueTouch(engine::TouchPhase::Ended, 0, p);
        frame();
    }
    /// Frames until the script ends (at most `limit`), with auto play on so
    /// that pages and waits move on by themselves.
    /// A command or map menu that waits for a choice takes its first row.
    void runToEnd(int limit = 1000) {
        game_->setAutoPlay(true);
        for (int i = 0; i < limit && !game_->isScriptEnd(); ++i) {
            for (Select1* menu : {&game_->commandMenu(), &game_->mapMenu()}) {
                if (menu->getState() != Select1::CHOOSING) continue;
                menu->updateFocus(0);
                menu->decide();
            }
            frame();
        }
    }

    std::vector<std::string> log() const { return engine::Log::captured(); }
    /// The captured lines that start with the prefix.
    std::vector<std::string> logStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : engine::Log::captured())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    int flag(int i) const { return game_->getUFlag()[i]; }

    std::unique_ptr<AdvGame> game_;
    engine::Scene* scene_ = nullptr;  // owned by the director
    ScriptStage* stage_ = nullptr;    // child of the scene

private:
    engine::Log::Sink previousSink_ = engine::Log::Sink::Stderr;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    testing_support::TempFolder data_{"script-fixture"};
};
