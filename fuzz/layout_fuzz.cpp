// Any text as a layout file: parsed, and when accepted built into nodes with
// its timeline played on them for a few frames.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzEnvironment.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace {
constexpr int kFrames = 8;
}

// Text that does not parse returns early, before the director is touched. Otherwise the frames run
// even if no node was made, on an empty scene.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment::get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::LayoutDescription::parse(text, "fuzz.csb");
    if (!parsed) return 0;
    auto description = std::make_shared<const engine::LayoutDescription>(std::move(*parsed));
    description->find("fuzz");

    auto* director = engine::Director::getInstance();
    // Clears whatever scene is still running, so that each input starts on its own.
    director->purge();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    if (engine::Node* node = engine::LayoutReader::createNode(*description)) {
        scene->addChild(node);
        if (description->timeline) {
            // This pointer aims at the timeline inside the description but shares ownership of the
            // whole description, which therefore lives as long as the action holds it. Nothing is
            // copied.
            std::shared_ptr<const engine::LayoutTimelineData> timeline(description, &*description->timeline);
            auto* action = engine::LayoutTimeline::create(std::move(timeline));
            node->runAction(action);
            action->gotoFrameAndPlay(0, true);
        }
    }
    for (int i = 0; i < kFrames; ++i) director->stepFrame();
    director->purge();
    // Drained after the purge, so that objects the purge hands to the pool are released before the
    // next input too.
    engine::AutoreleasePool::drain();
    return 0;
}
