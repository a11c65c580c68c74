/*
 * Measures the engine's per-frame work on a fixed, mixed scene graph. The graph is built once,
 * with node kinds picked from a running count so that runs are alike, then stepped through the
 * Director, and the real totals are reported as counters.
 */
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace {

// A node with a small per-frame update, as the game's controllers have.
class Ticker : public engine::Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    // Sweeps the opacity from 0 towards 255 about once a second, so the node changes from frame to
    // frame.
    void update(float dt) override {
        progress_ += dt;
        if (progress_ > 1) progress_ = 0;
        setOpacity(static_cast<std::uint8_t>(progress_ * 255));
    }

private:
    float progress_ = 0;
};

// One whole frame (Director::stepFrame, no draw hook) of a scene graph of 2,000
// nodes in 20 layers, 500 of them running eased actions for ever and 200 with
// per-frame updates.
void BM_EngineFrame(benchmark::State& state) {
    using namespace engine;
    Log::off();
    Director* director = Director::getInstance();
    director->purge();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // Starts at 1 for the scene itself; layers count too. Nineteen layers with 99 children bring
    // it to 1901, so the last layer gets only 98 before the total reaches 2000.
    int made = 1;
    int eased = 0, updating = 0;
    for (int l = 0; l < 20; ++l) {
        Layer* layer = Layer::create();
        scene->addChild(layer, l);
        ++made;
        for (int i = 0; i < 99 && made < 2000; ++i, ++made) {
            // The two kinds use different remainders of the count, so no node both eases and
            // updates; once a quota is full, its share become plain nodes.
            const bool eases = made % 3 == 0 && eased < 500;
            const bool updates = made % 3 == 1 && updating < 200;
            Node* node = updates ? Ticker::create() : Node::create();
            node->setPosition(float(i * 13 % 1334), float(i * 7 % 750));
            node->setContentSize({32, 32});
            // Neighbours get different z orders, so insertion order is not drawing order.
            layer->addChild(node, i % 3);
            if (updates) {
                node->scheduleUpdate();
                ++updating;
            } else if (eases) {
                // The moves cancel out and the fades end at full opacity, so repeating the 1.5
                // seconds does not make the node drift.
                node->runAction(RepeatForever::create(Sequence::create(
                    {EaseInOut::create(MoveBy::create(0.5f, {40, 0}), 2.0f),
                     EaseSineOut::create(MoveBy::create(0.5f, {-40, 0})),
                     EaseIn::create(FadeTo::create(0.25f, 64), 3.0f), EaseOut::create(FadeIn::create(0.25f), 3.0f)})));
                ++eased;
            }
        }
    }
    // One untimed step keeps first-frame work out of the measurement.
    director->stepFrame();
    for (auto _ : state) director->stepFrame();
    state.counters["nodes"] = made;
    state.counters["eased"] = eased;
    state.counters["updating"] = updating;
    director->purge();
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
