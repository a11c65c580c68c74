// The settings panel, the confirm dialog and the adventure screen's layout:
// opening each and drawing frames of it on the headless surface.
#include "app/MoSettings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/window/HeadlessSurface.h"
#include "stage/ConfigLayer.h"
#include "ui/ConfirmDialogLayer.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

/// The assets mirrored beside the benchmark program, and a settings file of its
/// own run (another run's panel must not change what this one draws), holding a
/// player's settings: both sliders part-filled, as they are for most players.
void useGameAssets() {
    engine::Log::off();
    const auto exeDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    engine::FileUtils::getInstance()->setResourceRoot((exeDir / "assets").string());
    static const struct OwnFolder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("mirokan-dialogs-bench-" + std::to_string(getpid()));
        ~OwnFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    const auto& dir = folder.path;
    std::filesystem::create_directories(dir);
    engine::SettingsStore::getInstance()->open((dir / "settings.json").string());
    MoSettings::setTextWindow(200);  // 78 %
    MoSettings::setTextSpeed(100);   // 39 %
}

engine::Scene* freshScene() {
    auto* director = engine::Director::getInstance();
    director->purge();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    scene->addChild(engine::LayerColor::create(engine::Color4B{150, 170, 190, 255}), 30);
    return scene;
}

void draw(engine::HeadlessSurface& surface, engine::Scene* scene) { bench::drawFrame(surface, scene); }

// The settings button's cost: the panel made, its layout instanced and its
// controls wired, and its first frame stepped and drawn (pictures cached).
void BM_ConfigLayerOpenAndFirstFrame(benchmark::State& state) {
    useGameAssets();
    engine::HeadlessSurface surface;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene* scene = freshScene();
        state.ResumeTiming();
        ConfigLayer* panel = ConfigLayer::create();
        scene->addChild(panel, ConfigLayer::kAdventureZOrder);
        panel->disp([](int, int) {}, 0);
        engine::Director::getInstance()->stepFrame();
        draw(surface, scene);
    }
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_ConfigLayerOpenAndFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame while the panel is shown (idle): what the player waits on while changing settings.
void BM_ConfigLayerFrame(benchmark::State& state) {
    useGameAssets();
    engine::HeadlessSurface surface;
    engine::Scene* scene = freshScene();
    ConfigLayer* panel = ConfigLayer::create();
    scene->addChild(panel, ConfigLayer::kAdventureZOrder);
    panel->disp([](int, int) {}, 0);
    for (int i = 0; i < 20; ++i) engine::Director::getInstance()->stepFrame();
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame();
        draw(surface, scene);
    }
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_ConfigLayerFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame while the panel is shown (idle) with a confirm dialog over it.
void BM_ConfigLayerWithDialogFrame(benchmark::State& state) {
    useGameAssets();
    engine::HeadlessSurface surface;
    engine::Scene* scene = freshScene();
    ConfigLayer* panel = ConfigLayer::create();
    scene->addChild(panel, ConfigLayer::kAdventureZOrder);
    panel->disp([](int, int) {}, 0);
    auto* dialog = ConfirmDialogLayer::create();
    panel->addChild(dialog, ConfigLayer::kDialogZ);
    dialog->disp([](int) {}, ConfirmDialogLayer::kToTitle);
    for (int i = 0; i < 20; ++i) engine::Director::getInstance()->stepFrame();
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame();
        draw(surface, scene);
    }
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_ConfigLayerWithDialogFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The adventure layout's share of a frame: the window, name card, buttons and
// marker drawn over a background with three lines of 40-point text.
void BM_AdvSceneLayoutFrame(benchmark::State& state) {
    useGameAssets();
    engine::HeadlessSurface surface;
    engine::Scene* scene = freshScene();
    engine::Node* root = engine::LayoutReader::createNode("images/Main/AdvScene.csb");
    if (!root) {
        state.SkipWithError("images/Main/AdvScene.csb did not load");
        return;
    }
    scene->addChild(root, 40);
    const char* lines[] = {"「昨夜の十時、あなたはどこにいましたか？」", "私の問いに、男は目を逸らした。",
                           "窓の外では、まだ雨が降り続いている。"};
    for (int i = 0; i < 3; ++i) {
        auto* label = engine::Label::createWithTTF(lines[i], "fonts/Hannari.ttf", 40);
        label->setPosition(engine::Vec2(206 + label->getContentSize().width / 2, 192 - 60.f * static_cast<float>(i)));
        scene->addChild(label, 50);
    }
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame();
        draw(surface, scene);
    }
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_AdvSceneLayoutFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
