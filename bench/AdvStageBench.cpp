// The adventure stage as a player sees it most: a page being typed over a
// background and three portraits, the command menu idle, through
// AdvGame::update and the draw on the headless surface; and the save snapshot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "adv/AdvGame.h"
#include "app/AppDelegate.h"
#include "app/MoGlobalData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/window/HeadlessSurface.h"
#include "mirokan-script/Assembler.h"

namespace {

// Five lines of 24 double-byte characters, two of them with a colour, typed
// over and over: the page is cleared by a tap as soon as it is complete.
std::string pageScript() {
    const std::string line = "雨の夜、事務所の電話が鳴った。受話器の向こうで声が";
    std::string s = "DRB 1, 0, 0, 0\nDRC 1, 0, 0\nDRC 2, 1, 0\nDRC 3, 2, 0\nMSGWIN -1\nNP \"恭介\"\npage:\n";
    for (int i = 0; i < 5; ++i) s += "TEXT \"" + std::string(i == 1 ? "%C1" : i == 3 ? "%C2" : "") + line + "\"\n";
    return s + "PF\nGOTO page\n";
}

struct AdvStage {
    explicit AdvStage(bool spotlight = false) {
        engine::Log::off();
        root = std::filesystem::temp_directory_path() / "mirokan-adv-bench";
        std::filesystem::remove_all(root);
        const auto pictures = root / "data/assets/Assets/c009/images";
        bench::writePicture(pictures / "bg/bg01.png", 1334, 750, false, 0x35);
        bench::writePicture(pictures / "bg/bg02.png", 1334, 750, false, 0x9a);
        for (int i = 1; i <= 3; ++i)
            bench::writePicture(pictures / ("ch/ch0" + std::to_string(i) + ".png"), 520, 720, true, i * 40);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(MIROKAN_BENCH_ASSETS);
        files->setWritablePath((root / "data").string());
        std::vector<std::string> paths(std::begin(AppDelegate::kSearchPaths), std::end(AppDelegate::kSearchPaths));
        paths.push_back((root / "data/assets").string());
        files->setSearchPaths(paths);
        MoGlobalData::setStoryNo(PHASE_ADV_9);
        MoGlobalData::setScriptIndex(1);

        engine::Director::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = engine::Layer::create();
        scene->addChild(layer);
        std::string source = pageScript();
        if (spotlight) source.insert(source.find("page:"), "SPOT 1, 667, 400, 0, 0\n");
        auto script = mirokan_script::assemble(source, "bench.mas");
        game.prepare(layer, script.bytes, "bench.bin");
        for (int i = 0; i < 3; ++i) step();
    }
    ~AdvStage() {
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::drain();
        std::filesystem::remove_all(root);
    }
    /// One frame: the page is turned the moment it is typed out.
    void step() {
        if (game.getGamePhase() == adv::GamePhase::PFWAIT && !game.msgCtrl().isBusy()) game.touchBegan();
        game.update(1.0f / 60);
    }
    void draw() { bench::drawFrame(surface, scene); }

    engine::HeadlessSurface surface;
    std::filesystem::path root;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    AdvGame game;
};

}  // namespace

static void BM_AdvFrameTypingPage(benchmark::State& state) {
    AdvStage stage;
    for (auto _ : state) {
        stage.step();
        stage.draw();
        engine::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_AdvFrameTypingPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same page with the background cross-fading all the time (a new cross-fade
// starts, outside the timing, whenever one ends) and the spotlight on.
static void BM_AdvFrameTypingCrossFadeSpotlight(benchmark::State& state) {
    AdvStage stage(true);
    int next = 2;
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        if (!stage.game.bgCtrl().isBusy()) {
            state.PauseTiming();
            stage.game.bgCtrl().setImage(next, 8, 0, 0);
            next = 3 - next;
            state.ResumeTiming();
        }
        stage.step();
        if (draw) stage.draw();
        engine::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_AdvFrameTypingCrossFadeSpotlight)
    ->ArgName("draw")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_AdvUpdateTypingPage(benchmark::State& state) {
    AdvStage stage;
    for (auto _ : state) {
        stage.step();
        benchmark::ClobberMemory();
    }
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_AdvUpdateTypingPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A save point with 27 full log entries: the whole file through a temporary
// file, fsync and rename (Arg 1), or the same bytes written without syncing
// (Arg 0), to tell the sync's cost apart.
static void BM_MakeSnapshot(benchmark::State& state) {
    AdvStage stage;
    std::string source;
    for (int e = 0; e < 27; ++e) {
        for (int l = 0; l < 5; ++l) source += "TEXT \"ログの行、二十四文字ほどの日本語の文がここに入ります\"\n";
        source += "PF2\n";
    }
    stage.layer->removeAllChildren();
    stage.game.prepare(stage.layer, mirokan_script::assemble(source + "WAIT 100, 0\nEND", "log.mas").bytes, "log.bin");
    stage.game.update(0);
    const bool sync = state.range(0) != 0;
    const std::string path = AdvGame::snapshotPath();
    for (auto _ : state) {
        if (sync) {
            stage.game.makeSnapshot(1);
        } else {
            const auto bytes = stage.game.snapshotBytes(1);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    state.counters["bytes"] = static_cast<double>(stage.game.snapshotBytes(1).size());
}
BENCHMARK(BM_MakeSnapshot)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_CheckSnapshot(benchmark::State& state) {
    AdvStage stage;
    stage.game.makeSnapshot(1);
    for (auto _ : state) benchmark::DoNotOptimize(AdvGame::checkSnapshot());
}
BENCHMARK(BM_CheckSnapshot)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
