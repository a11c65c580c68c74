// Drawing cost on the headless surface (SDL's software renderer): a whole
// adventure-like frame, and the per-frame re-application of label state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::Vec2;

// A picture with some structure in it, so that nothing can be skipped as uniform.
engine::Texture2D* picture(int w, int h, bool opaque, std::uint32_t seed) {
    // One 32-bit word per pixel with alpha in the top byte, which is the layout the shifts below
    // pack by hand.
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red and green ramp from 0 to 254 across the width and height, and blue repeats every
            // 256 pixels along x + y. The seed alters red only, so pictures with different seeds
            // differ.
            std::uint32_t r = (x * 255 / w) ^ seed, g = (y * 255 / h), b = ((x + y) & 0xFF);
            std::uint32_t a = 255;
            if (!opaque) {
                // A figure: opaque inside an ellipse, soft at its rim, clear around it.
                float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
                float d = dx * dx + dy * dy;
                // The rim falls linearly from 255 at d = 0.8 to 0 at d = 1, so it joins the opaque
                // inside without a step: d = 0.9 gives 0.1 * 5 * 255, cut to 127.
                a = d < 0.8f ? 255 : d < 1.0f ? static_cast<std::uint32_t>((1.0f - d) * 5 * 255) : 0;
            }
            // The pitch is in bytes and may include row padding, so the row step is pitch / 4
            // pixels, not w.
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch / 4) + static_cast<std::size_t>(x)] =
                (a << 24) | ((r & 0xFF) << 16) | (g << 8) | b;
        }
    return engine::Texture2D::createWithSurface(std::move(s));
}

// Fills the window with one outlined label per character. The returned pointers are borrowed: they
// stay usable only while the window keeps its children.
std::vector<engine::Label*> messageLabels(engine::Node* window) {
    const std::string text = "謎の館へようこそ。今夜は長い夜になりそうだ、と彼は言った。";
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        // A UTF-8 lead byte of 0xE0 or more is taken as a three-byte character and anything else
        // as one byte, so the text must hold only such characters.
        std::size_t len = (static_cast<unsigned char>(text[i]) >= 0xE0) ? 3 : 1;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    std::vector<engine::Label*> labels;
    for (int i = 0; i < 250; ++i) {
        // The 29 characters are used in turn, so label 29 starts the text again.
        auto* l = engine::Label::createWithTTF(chars[static_cast<std::size_t>(i) % chars.size()],
                                               "fonts/Hannari.ttf", 28);
        l->enableOutline({0, 0, 0, 255}, 2);
        // Ten rows of 25: label 30 is column 5 of row 1, at x = 300, y = 199.
        l->setPosition(60.0f + static_cast<float>(i % 25) * 48.0f, 220.0f - static_cast<float>(i / 25) * 21.0f);
        window->addChild(l);
        labels.push_back(l);
    }
    return labels;
}

}  // namespace

static void BM_AdventureFrame(benchmark::State& state) {
    engine::Log::off();
    engine::HeadlessSurface surface;
    auto& ctx = surface.context();
    auto* scene = engine::Scene::create();
    // No Director runs this scene, so this reference alone carries it through the drain below; the
    // release after the loop balances it.
    scene->retain();

    auto* bg = engine::Sprite::createWithTexture(picture(1334, 750, true, 0x35));
    bg->setPosition(667, 375);
    scene->addChild(bg, 30);
    for (int i = 0; i < 3; ++i) {
        auto* rt = engine::RenderTexture::create(1334, 750);
        auto* figure = engine::Sprite::createWithTexture(picture(520, 720, false, static_cast<std::uint32_t>(i)));
        figure->setPosition(667, 375);
        // Each figure is composed once, here, over a transparent target; the timed frames draw
        // only the resulting texture.
        rt->beginWithClear(0, 0, 0, 0);
        rt->render(figure);
        rt->end();
        rt->setPosition(667.0f + static_cast<float>(i - 1) * 380.0f, 375);
        scene->addChild(rt, 35);
    }
    auto* plate = engine::LayerColor::create({0, 0, 40, 160}, 1334, 250);
    scene->addChild(plate, 50);
    // The fade overlay: at rest (opacity 0) or in the middle of a slow fade.
    auto* dim = engine::LayerColor::create({0, 0, 0, static_cast<std::uint8_t>(state.range(0))}, 1334, 750);
    // At z 39 the overlay lies between the figures (35) and the plate and text (50 and 51).
    scene->addChild(dim, 39);
    auto* window = engine::Node::create();
    scene->addChild(window, 51);
    messageLabels(window);
    engine::AutoreleasePool::drain();

    for (auto _ : state) {
        ctx.beginFrame();
        scene->visit(ctx, engine::Affine{}, 255);
        // SDL may queue draw commands, so the flush makes the rendering happen within the timed
        // iteration.
        SDL_RenderFlush(ctx.renderer());
    }
    scene->release();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_AdventureFrame)
    ->ArgName("fade")
    ->Arg(0)
    ->Arg(48)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Nothing is drawn here: the loop times only the setters, given the values the labels already
// hold.
static void BM_ReapplyUnchangedLabels(benchmark::State& state) {
    engine::Log::off();
    auto* window = engine::Node::create();
    window->retain();
    std::vector<engine::Label*> labels = messageLabels(window);
    std::vector<std::string> texts;
    std::vector<Vec2> places;
    for (auto* l : labels) {
        // Copied before the loop so that reading the labels is not part of the time.
        texts.push_back(l->getString());
        places.push_back(l->getPosition());
    }
    engine::AutoreleasePool::drain();
    const engine::Color4B white{255, 255, 255, 255};
    for (auto _ : state) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setString(texts[i]);
            // The first pass may still change the colour; from the second on it is the same white.
            labels[i]->setTextColor(white);
            labels[i]->setPosition(places[i]);
        }
        benchmark::ClobberMemory();
    }
    window->release();
    engine::AutoreleasePool::drain();
}
BENCHMARK(BM_ReapplyUnchangedLabels)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
