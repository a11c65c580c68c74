// The message window's cost per frame while a full page types out, and the
// cost of opening the back log on a full text log.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/AdvGame.h"
#include "adv/BackLogLayer.h"
#include "app/MoCommonUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/window/HeadlessSurface.h"
#include "stage/MsgCtrl.h"

namespace {

// 5 lines of 24 double-byte characters, two of them coloured in places.
std::vector<std::string> fullPage() {
    const std::array<const char*, 5> lines{
        "雨の夜に、%C1赤い傘%Cの女が事務所の扉を静かに叩いた。",
        "彼女は名も告げずに机に%C3青い封筒%Cを一通だけ置いた。",
        "中には古い写真が一枚と%C1誰か%Cの筆跡で書かれた住所。",
        "写真は、十年前に焼け落ちたはずの%C3あの屋敷%Cだった。",
        "私は煙草に火をつけて、窓の外の暗い通りを眺めた。",
    };
    std::vector<std::string> page;
    for (const char* l : lines) page.push_back(MoCommonUtil::utf8ToSjis(l));
    return page;
}

void useGameAssets() {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    engine::FileUtils::getInstance()->setResourceRoot((exe.parent_path() / "assets").string());
}

// The window as the script engine prepares it, in a stage layer of a running scene.
struct Window {
    Window() {
        engine::Log::off();
        engine::Director::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        stage = engine::Layer::create();
        scene->addChild(stage);
        msg.prepare(flags.data(), 48, 5, 206, 212, 50, stage, "fonts/Hannari.ttf", 40, 1.0f, 255);
        engine::AutoreleasePool::drain();
    }
    ~Window() {
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::drain();
    }
    void newPage() {
        msg.clear();
        for (const std::string& line : page) msg.regist(line);
    }
    engine::Scene* scene = nullptr;
    engine::Layer* stage = nullptr;
    std::array<int, MsgCtrl::kFlagCount> flags{};
    MsgCtrl msg;
    std::vector<std::string> page = fullPage();
};

}  // namespace

// One update while the page types out at speed 255 (one character a frame),
// averaged over the page's 120 frames; a new page starts outside the timing.
static void BM_MsgCtrlUpdateWhileTyping(benchmark::State& state) {
    Window w;
    w.newPage();
    for (auto _ : state) {
        if (!w.msg.isBusy()) {
            state.PauseTiming();
            w.newPage();
            state.ResumeTiming();
        }
        w.msg.update(0);
    }
}
BENCHMARK(BM_MsgCtrlUpdateWhileTyping)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The dearest frame: every character of the page shown and re-applied.
static void BM_MsgCtrlUpdateFullPage(benchmark::State& state) {
    Window w;
    w.newPage();
    w.msg.cancel();
    w.msg.update(0);
    for (auto _ : state) w.msg.update(0);
}
BENCHMARK(BM_MsgCtrlUpdateFullPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The update and the stage drawn on the headless surface, while typing
// (arg 0, averaged over the page) or with the page complete (arg 1).
static void BM_MsgCtrlFrameDrawn(benchmark::State& state) {
    Window w;
    engine::HeadlessSurface surface;
    const bool complete = state.range(0) == 1;
    w.newPage();
    if (complete) w.msg.cancel();
    for (auto _ : state) {
        if (!complete && !w.msg.isBusy()) {
            state.PauseTiming();
            w.newPage();
            state.ResumeTiming();
        }
        w.msg.update(0);
        bench::drawFrame(surface, w.scene);
    }
}
BENCHMARK(BM_MsgCtrlFrameDrawn)
    ->ArgName("complete")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// show() on 28 full entries (5 lines of 24 double-byte characters each: 140
// lines, renderers reused past 112); a fresh viewer each time, made and
// removed outside the timing. With arg 1 the first frame is drawn too.
static void BM_BackLogOpen(benchmark::State& state) {
    useGameAssets();
    Window w;
    engine::HeadlessSurface surface;
    const bool drawn = state.range(0) == 1;
    AdvGame game;
    for (int e = 0; e < AdvGame::kLogEntries; ++e) {
        for (int l = 0; l < AdvGame::kLogLines; ++l) game.storeTextLogLine(l, w.page[static_cast<std::size_t>(l)], true);
        if (e + 1 < AdvGame::kLogEntries) game.endTextLogPage(true);
    }
    game.endTextLogPage(true);
    for (int l = 0; l < AdvGame::kLogLines; ++l) game.storeTextLogLine(l, w.page[static_cast<std::size_t>(l)], true);
    for (auto _ : state) {
        state.PauseTiming();
        BackLogLayer* backLog = BackLogLayer::create();
        backLog->setPosition(0, 60);
        w.stage->addChild(backLog, 20000);
        state.ResumeTiming();
        backLog->show(&game);
        if (drawn) {
            bench::drawFrame(surface, w.scene);
        }
        state.PauseTiming();
        if (backLog->getLineCount() != 140) state.SkipWithError("the log should show 140 lines");
        backLog->removeFromParent();
        engine::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackLogOpen)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
