// What showing a new background costs before its first frame is drawn: the
// JPEG read and decoded as the game does it (engine::loadPicture) and its pixels
// made into a texture. The conversion alone, of SDL_image's RGB24 decode: the
// texture's straight pass against SDL's general converter (what it used before:
// to ARGB8888, a scan for alpha, then to RGB888).
#include <benchmark/benchmark.h>

#include <SDL2/SDL_image.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/PixelConvert.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

const std::string kBackground = MIROKAN_BENCH_SOAK_ASSETS "/Assets/c020/images/bg/bg01.jpg";  // the soak's street

engine::SurfacePtr decoded() { return engine::SurfacePtr(IMG_Load(kBackground.c_str())); }

void BM_BackgroundJpegToTexture(benchmark::State& state) {
    for (auto _ : state) {
        engine::Texture2D* t = engine::Texture2D::createWithSurface(engine::loadPicture(kBackground, kBackground));
        benchmark::DoNotOptimize(t);
        if (!t) state.SkipWithError("no picture");
        engine::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_BackgroundJpegToTexture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BackgroundConvertStraight(benchmark::State& state) {
    engine::SurfacePtr rgb = decoded();
    if (!rgb) state.SkipWithError("no picture");
    for (auto _ : state) benchmark::DoNotOptimize(engine::rgb24ToRgb888(rgb.get()));
}
BENCHMARK(BM_BackgroundConvertStraight)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BackgroundConvertThroughSdl(benchmark::State& state) {
    engine::SurfacePtr rgb = decoded();
    if (!rgb) state.SkipWithError("no picture");
    for (auto _ : state) {
        engine::SurfacePtr argb(SDL_ConvertSurfaceFormat(rgb.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        engine::SurfacePtr kept(SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGB888, 0));
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_BackgroundConvertThroughSdl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
