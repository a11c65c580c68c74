// The stage effects on the headless surface (SDL's software renderer): a frame
// with the spotlight on, a frame in the middle of a fade, and the effect
// controllers' per-frame updates alone.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/window/HeadlessSurface.h"
#include "stage/AnimCtrl.h"
#include "stage/ClueCtrl.h"
#include "stage/CutIn.h"
#include "stage/FadeCtrl.h"
#include "stage/SpotCtrl.h"

namespace {

// A background with structure in every row, so that no part of it is uniform.
engine::Texture2D* background() {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 1334, 750, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < 750; ++y)
        for (int x = 0; x < 1334; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch / 4) + static_cast<std::size_t>(x)] =
                0xFF000000u | (static_cast<std::uint32_t>(x * 255 / 1334) << 16) |
                (static_cast<std::uint32_t>(y * 255 / 750) << 8) | static_cast<std::uint32_t>((x + y) & 0xFF);
    return engine::Texture2D::createWithSurface(std::move(s));
}

// A running scene with a stage layer holding a background at z 30.
struct Stage {
    engine::HeadlessSurface surface;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;

    Stage() {
        engine::Log::off();
        engine::Director::getInstance()->purge();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = engine::Layer::create();
        scene->addChild(layer);
        auto* bg = engine::Sprite::createWithTexture(background());
        bg->setPosition(667, 375);
        layer->addChild(bg, 30);
    }
    ~Stage() {
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::drain();
    }
    void draw() { bench::drawFrame(surface, scene); }
};

}  // namespace

static void BM_SpotlightFrame(benchmark::State& state) {
    Stage stage;
    SpotCtrl spot;
    spot.prepare(stage.layer, 36);
    spot.in(0, 667, 375);
    for (auto _ : state) stage.draw();
}
BENCHMARK(BM_SpotlightFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_FadeFrame(benchmark::State& state) {
    Stage stage;
    FadeCtrl fade;
    fade.prepare(stage.layer, 9999, 39, 33);
    fade.bo(0, 0, 30);
    for (int i = 0; i < 15; ++i) {  // half way: the overlay at about half its opacity
        engine::Director::getInstance()->stepFrame();
        fade.update(1.0f / 60);
    }
    for (auto _ : state) stage.draw();
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's updates of FadeCtrl (in a flash), SpotCtrl (moving), CutIn,
// three AnimCtrl and ClueCtrl, as the adventure game calls them; the effects
// are long enough never to end while measured, so no node is created meanwhile.
static void BM_EffectControllerUpdates(benchmark::State& state) {
    Stage stage;
    FadeCtrl fade;
    SpotCtrl spot;
    CutIn cut;
    AnimCtrl anims[3];
    ClueCtrl clue;
    fade.prepare(stage.layer, 9999, 39, 33);
    spot.prepare(stage.layer, 36);
    cut.prepare(0, 200, 45, stage.layer);
    for (int k = 0; k < 3; ++k) anims[k].prepare(stage.layer, k);
    clue.prepare(59, 327, 45, 632, 421, stage.layer, "fonts/Hannari.ttf", 40);
    fade.flash(1, 1 << 30, 1 << 30, 255, 255, 255);
    spot.in(0, 667, 375);
    spot.move(200, 375, 1 << 30);
    const float dt = 1.0f / 60;
    for (auto _ : state) {
        for (auto& a : anims) a.update(dt);
        cut.update(dt);
        clue.update(dt);
        fade.update(dt);
        spot.update(dt);
        benchmark::DoNotOptimize(fade.isBusy() && spot.isBusy());
    }
}
BENCHMARK(BM_EffectControllerUpdates)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
