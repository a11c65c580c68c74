/*
 * Times how long a layout file takes to become nodes, with and without a fresh parse, and counts
 * the cells a table builds while a finger drags it. The layout benchmarks first write their own
 * picture and JSON to a temporary folder, so they need no game assets. The table benchmark drives
 * the director with queued touches and single frames, and reports its counts beside the time.
 * Between passes the autorelease pool is drained or the director purged, so that one pass does not
 * pile onto the next.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/input/Touch.h"
#include "engine/ui/TableView.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string benchDir() {
    const auto dir = std::filesystem::temp_directory_path() / "mirokan-widget-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A layout of 200 nodes: 10 panels, each a node holding a nine-slice frame, a
// button, a text and 16 sprites.
std::string write200NodeLayout() {
    const std::string dir = benchDir();
    const std::string pic = dir + "/pic.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    IMG_SavePNG(s, pic.c_str());
    SDL_FreeSurface(s);
    std::string json = R"({"root": {"type": "node", "name": "root", "size": [1334, 750], "children": [)";
    // Each panel adds 20 nodes (itself, frame, button, text and 16 sprites), so ten give 200, with
    // the root on top. Panels stand 120 apart and their frames are 110 wide; the last one is at x
    // = 1080.
    for (int p = 0; p < 10; ++p) {
        if (p) json += ",";
        json += R"({"type": "node", "name": "panel)" + std::to_string(p) + R"(", "position": [)" +
                std::to_string(p * 120) + R"(, 100], "children": [)";
        json += R"({"type": "nineSlice", "name": "frame", "image": ")" + pic + R"(", "size": [110, 400]},)";
        json += R"({"type": "button", "name": "bt", "normal": ")" + pic + R"(", "pressed": ")" + pic +
                R"(", "position": [55, 30]},)";
        json += R"({"type": "text", "name": "lbl", "text": "調査", "fontSize": 20, "position": [55, 380]})";
        // The text before this loop ends without a comma, so each sprite brings its own in front.
        // Their y runs from 60 to 60 + 15 * 20 = 360, short of the text at 380.
        for (int i = 0; i < 16; ++i)
            json += R"(,{"type": "sprite", "name": "s)" + std::to_string(i) + R"(", "image": ")" + pic +
                    R"(", "position": [55, )" + std::to_string(60 + i * 20) + R"(], "scale": 0.5, "opacity": 200})";
        json += "]}";
    }
    json += "]}}";
    const std::string file = dir + "/layout200.csb";
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // its path is returned.
    std::ofstream(file) << json;
    return file;
}

// Parsing the file and building its nodes, every time (the parse cache emptied).
void BM_LayoutLoadAndInstance200Nodes(benchmark::State& state) {
    engine::Log::off();
    const std::string file = write200NodeLayout();
    for (auto _ : state) {
        engine::LayoutReader::purgeCache();
        engine::Node* root = engine::LayoutReader::createNode(file);
        benchmark::DoNotOptimize(root);
        // Drained inside the timed loop, so the cost of releasing is part of the result and memory
        // does not grow with the number of passes.
        engine::AutoreleasePool::drain();
    }
    state.counters["nodes"] = static_cast<double>(engine::LayoutReader::load(file)->nodeCount);
}
BENCHMARK(BM_LayoutLoadAndInstance200Nodes)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same with the parsed file kept (a layout loaded again while unchanged).
void BM_LayoutInstance200NodesCached(benchmark::State& state) {
    engine::Log::off();
    const std::string file = write200NodeLayout();
    // Emptied once, before timing: the first pass still parses, and its cost is spread over all
    // the passes of the run.
    engine::LayoutReader::purgeCache();
    for (auto _ : state) {
        engine::Node* root = engine::LayoutReader::createNode(file);
        benchmark::DoNotOptimize(root);
        engine::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_LayoutInstance200NodesCached)->Unit(benchmark::kMicrosecond)->Repetitions(5);

struct ThousandRows : engine::ui::TableViewDataSource {
    engine::Size cellSizeForTable(engine::ui::TableView*) override { return {600, 100}; }
    std::ptrdiff_t numberOfCellsInTableView(engine::ui::TableView*) override { return 1000; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, std::ptrdiff_t) override {
        // A recycled cell is taken first and a new one made only when there is none, so the built
        // count shows how well the table reuses its cells.
        engine::ui::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : engine::ui::TableViewCell::create();
    }
};

// A 600 x 500 table of 1,000 rows dragged across its height (500 points in 50
// frames): how many cells the data source builds per frame.
void BM_TableViewDragAcrossItsHeight(benchmark::State& state) {
    engine::Log::off();
    auto* director = engine::Director::getInstance();
    // Declared outside the loop because each table is given its address; the last purge below runs
    // while it still exists.
    ThousandRows rows;
    double maxPerFrame = 0, total = 0, frames = 0;
    std::size_t maxLive = 0;
    for (auto _ : state) {
        // Building the scene and table is kept out of the time; only the drag is measured.
        state.PauseTiming();
        director->purge();
        auto* scene = engine::Scene::create();
        director->runWithScene(scene);
        auto* table = engine::ui::TableView::create(&rows, engine::Size(600, 500));
        table->setPosition(engine::Vec2(300, 100));
        scene->addChild(table);
        state.ResumeTiming();
        // Cells built up to here are not counted. Any built in the touch-down frame fall into the
        // first move's difference.
        std::size_t before = table->getCellsBuiltCount();
        director->queueTouch(engine::TouchPhase::Began, 0, engine::Vec2(600, 110));
        director->stepFrame();
        for (int i = 1; i <= 50; ++i) {
            // Ten points a frame, from y = 110 to 610. With rows 100 high, a new row is due about
            // once in ten frames.
            director->queueTouch(engine::TouchPhase::Moved, 0, engine::Vec2(600, 110 + 10.f * static_cast<float>(i)));
            director->stepFrame();
            const std::size_t built = table->getCellsBuiltCount();
            maxPerFrame = std::max(maxPerFrame, static_cast<double>(built - before));
            total += static_cast<double>(built - before);
            frames += 1;
            before = built;
            maxLive = std::max(maxLive, table->getLiveCellCount());
        }
        director->queueTouch(engine::TouchPhase::Ended, 0, engine::Vec2(600, 610));
        director->stepFrame();
    }
    director->purge();
    state.counters["cells_built_per_frame_max"] = maxPerFrame;
    state.counters["cells_built_per_frame_mean"] = frames > 0 ? total / frames : 0;
    state.counters["live_cells_max"] = static_cast<double>(maxLive);
    state.counters["visible_rows"] = 500.0 / 100.0;
}
BENCHMARK(BM_TableViewDragAcrossItsHeight)->Unit(benchmark::kMicrosecond);

}  // namespace
