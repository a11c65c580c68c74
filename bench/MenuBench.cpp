// The command menu under a player's hands: opened with 40 rows, then dragged
// up and down for a second, each frame stepped and drawn on the headless
// surface. The per-frame times are the figures that matter (target: every
// frame within 4 ms); they are reported as counters in milliseconds: the very
// first frame (pictures uploaded to the renderer, first labels rendered) on its
// own, and the max and median of all the others.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/window/HeadlessSurface.h"
#include "ui/Select1.h"

namespace {

// The game's assets as the build mirrors them next to the executable.
std::string assetsBesideExecutable() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("assets") : (exe.parent_path() / "assets").string();
}

class MenuOwner : public engine::Node {
public:
    static MenuOwner* create(Select1* menu) {
        auto* owner = new MenuOwner();
        owner->init();
        owner->menu_ = menu;
        owner->autorelease();
        return owner;
    }
    void update(float dt) override { menu_->update(dt); }

private:
    Select1* menu_ = nullptr;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One iteration: start a menu of 40 rows (the first frame draws it), 17
// opening frames, then 60 frames of dragging (three strokes of 20 frames,
// down, up, down), every frame timed from input to the drawn picture.
void BM_CommandMenuOpenAndScroll40Rows(benchmark::State& state) {
    engine::Log::off();
    engine::FileUtils::getInstance()->setResourceRoot(assetsBesideExecutable());
    engine::HeadlessSurface surface;
    if (!surface.ok()) {
        state.SkipWithError("no headless surface");
        return;
    }
    auto* director = engine::Director::getInstance();
    director->purge();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    auto* stage = engine::Layer::create();
    scene->addChild(stage);
    std::array<int, 256> flags{};
    Select1 menu;
    menu.prepare(flags.data(), 206, 212, 1, stage, "fonts/Hannari.ttf", 40);
    auto* owner = MenuOwner::create(&menu);
    scene->addChild(owner);
    owner->scheduleUpdate();
    std::vector<std::string> texts;
    const char* commands[] = {"見る", "話す", "煙草を吸う", "持ち物", "移動"};
    for (int i = 0; i < 40; ++i)
        texts.push_back(MoCommonUtil::utf8ToSjis(i < 5 ? commands[i] : "場所その" + std::to_string(i)));

    std::vector<double> frameMs, frameCpuMs;
    using Clock = std::chrono::steady_clock;
    auto frame = [&](auto&& queueInput) {
        const auto begin = Clock::now();
        const double cpuBegin = threadCpuMs();
        queueInput();
        director->stepFrame();
        bench::drawFrame(surface, scene);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        frameCpuMs.push_back(threadCpuMs() - cpuBegin);
    };
    auto none = [] {};
    for (auto _ : state) {
        frame([&] {
            menu.clear();
            for (int i = 0; i < 40; ++i) menu.setItem(i, 0, texts[static_cast<std::size_t>(i)], 0);
            menu.start();
        });
        for (int i = 0; i < 17; ++i) frame(none);
        const engine::Vec2 from(1100, 300);
        for (int stroke = 0; stroke < 3; ++stroke) {
            const float direction = stroke % 2 == 0 ? 1.0f : -1.0f;
            frame([&] { director->queueTouch(engine::TouchPhase::Began, 0, from); });
            for (int k = 1; k < 19; ++k)
                frame([&] {
                    director->queueTouch(engine::TouchPhase::Moved, 0,
                                         from + engine::Vec2(0, direction * 20.0f * static_cast<float>(k)));
                });
            frame([&] {
                director->queueTouch(engine::TouchPhase::Ended, 0, from + engine::Vec2(0, direction * 360.0f));
            });
        }
        state.PauseTiming();
        menu.clear();
        engine::AutoreleasePool::drain();
        state.ResumeTiming();
    }
    auto report = [&](std::vector<double>& ms, const std::string& prefix) {
        if (ms.empty()) return;
        state.counters[prefix + "first_ms"] = ms.front();
        ms.erase(ms.begin());
        state.counters[prefix + "max_ms"] = *std::max_element(ms.begin(), ms.end());
        state.counters[prefix + "median_ms"] = median(ms);
    };
    // Wall time, and the thread's own CPU time, which a busy machine does not inflate.
    report(frameMs, "frame_");
    report(frameCpuMs, "frame_cpu_");
    state.counters["frames"] = static_cast<double>(frameMs.size());
    menu.clear();
    director->purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    AudioHelper::destroyInstance();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_CommandMenuOpenAndScroll40Rows)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
