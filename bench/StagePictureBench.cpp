// The stage's pictures on the headless surface: a frame with a background half way
// through a cross-fade and three portraits, the controllers' per-frame updates, and
// the cost of one portrait composition when an expression changes, and three
// portraits started in one frame with cold and with preloaded pictures.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <SDL2/SDL_image.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/MoGlobalData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextureCache.h"
#include "engine/window/HeadlessSurface.h"
#include "stage/BgCtrl.h"
#include "stage/ChrCtrl.h"

namespace {

using bench::writePicture;

// Story 9's pictures in a folder of their own, the stage layer in a running scene.
struct Stage {
    Stage() {
        engine::Log::off();
        root = std::filesystem::temp_directory_path() / "mirokan-stage-bench";
        const std::filesystem::path pictures = root / "Assets/c009/images";
        writePicture(pictures / "bg/bg01.png", 1334, 750, false, 0x35);
        writePicture(pictures / "bg/bg02.png", 1334, 750, false, 0x9a);
        for (int i = 1; i <= 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "ch/ch%02d.png", i);
            writePicture(pictures / name, 520, 720, true, i * 40);
            std::snprintf(name, sizeof name, "ch/ch%02d.png", 10 + i);
            writePicture(pictures / name, 520, 720, true, i * 90);
        }
        writePicture(root / ChrCtrl::kNoExpressionFile, 4, 4, true, 0);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(root.string());
        files->setSearchPaths({});
        MoGlobalData::setStoryNo(PHASE_ADV_9);

        engine::Director::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = engine::Layer::create();
        scene->addChild(layer);
        bg.prepare(0, 0, 30, layer);
        bg.setImage(1, 0, 0, 0);
        bg.update(0);
        for (int i = 0; i < 3; ++i) {
            chr[static_cast<std::size_t>(i)].prepare(0, 0, 35, layer, 1334);
            chr[static_cast<std::size_t>(i)].setImage(i + 1, i, 0);
            chr[static_cast<std::size_t>(i)].setExpression(11 + i);
            chr[static_cast<std::size_t>(i)].update(0);
        }
    }
    ~Stage() {
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::drain();
        std::filesystem::remove_all(root);
    }
    void draw() { bench::drawFrame(surface, scene); }
    int compositions() const {
        int n = 0;
        for (const ChrCtrl& c : chr) n += c.getCompositionCount();
        return n;
    }

    engine::HeadlessSurface surface;  // first: the renderer the compositions draw with
    std::filesystem::path root;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    BgCtrl bg;
    std::array<ChrCtrl, 3> chr;
};

}  // namespace

// One drawn frame with three portraits and the background at rest (crossfade:0) or half
// way through a cross-fade (crossfade:1: the old and the new background both drawn, the
// new one at opacity 128). Nothing changes between the frames, and the portraits compose
// nothing (counter "compositions").
static void BM_StageFrameThreePortraits(benchmark::State& state) {
    Stage stage;
    if (state.range(0) != 0) {
        stage.bg.setImage(2, BgCtrl::kFadeEffect, 0, 0);
        for (int i = 0; i < 12; ++i) engine::Director::getInstance()->stepFrame();
    }
    const int before = stage.compositions();
    for (auto _ : state) {
        for (ChrCtrl& c : stage.chr) c.update(0);
        stage.draw();
    }
    state.counters["compositions"] = stage.compositions() - before;
    state.counters["bgOpacity"] = stage.bg.getSprite()->getOpacity();
}
BENCHMARK(BM_StageFrameThreePortraits)
    ->ArgName("crossfade")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The controllers' updates of one frame (background and three portraits) while the
// background cross-fades. Starting the next cross-fade every 24th frame is left out of
// the time (it is setImage's cost, not update's).
static void BM_StageControllerUpdates(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        if (!stage.bg.isBusy()) {
            state.PauseTiming();
            stage.bg.setImage(1, BgCtrl::kFadeEffect, 0, 0);  // the same picture: no reload
            engine::AutoreleasePool::drain();
            state.ResumeTiming();
        }
        stage.bg.update(0);
        for (ChrCtrl& c : stage.chr) c.update(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StageControllerUpdates)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Changing a portrait's expression: one composition of the body and the new expression
// into the render texture (cleared first).
static void BM_PortraitExpressionChange(benchmark::State& state) {
    Stage stage;
    ChrCtrl& centre = stage.chr[1];
    int expression = 11;
    const int before = centre.getCompositionCount();
    for (auto _ : state) {
        expression = expression == 11 ? 12 : 11;
        centre.setExpression(expression);
        engine::AutoreleasePool::drain();  // the frame's end lets the picture sprites go
    }
    state.counters["compositionsPerChange"] =
        static_cast<double>(centre.getCompositionCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PortraitExpressionChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Showing a new body at a position (DRC with effect 0): the old portrait's render texture goes,
// a new one of the visible size is made and the pictures composed into it. The pictures are
// cached; what is measured is the render texture and the composition.
static void BM_PortraitShown(benchmark::State& state) {
    Stage stage;
    ChrCtrl& centre = stage.chr[1];
    int body = 1;
    for (auto _ : state) {
        body = body == 1 ? 2 : 1;
        centre.setImage(body, ChrCtrl::POSITION_CENTRE, 0);
        centre.update(0);
        engine::AutoreleasePool::drain();  // the frame's end: the old render texture goes
    }
}
BENCHMARK(BM_PortraitShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Three portraits started in one frame (what three DRC do), their pictures cold
// (preloaded:0, decoded in the frame) or decoded ahead by the preloader
// (preloaded:1, the frame only claims them). Clearing the portraits and waiting
// for the preloads are left out of the time; counter "loadsInFrame" is the
// pictures the timed part decoded.
static void BM_ThreePortraitsStarted(benchmark::State& state) {
    Stage stage;
    auto* cache = engine::TextureCache::getInstance();
    const bool preloaded = state.range(0) != 0;
    std::uint64_t loadsInFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (ChrCtrl& c : stage.chr) c.clearImage(0, true);  // purges body and expression pictures
        engine::AutoreleasePool::drain();
        if (preloaded) {
            for (int i = 1; i <= 3; ++i) cache->preload(stage.chr[0].getChFileName(i));
            for (int i = 1; i <= 3; ++i)
                while (!cache->isPreloadReady(stage.chr[0].getChFileName(i))) std::this_thread::yield();
        }
        const std::uint64_t before = cache->getLoadCount();
        state.ResumeTiming();
        for (int i = 0; i < 3; ++i) stage.chr[static_cast<std::size_t>(i)].setImage(i + 1, i, 0);
        state.PauseTiming();
        loadsInFrame += cache->getLoadCount() - before;
        state.ResumeTiming();
    }
    state.counters["loadsInFrame"] = static_cast<double>(loadsInFrame) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreePortraitsStarted)
    ->ArgName("preloaded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
