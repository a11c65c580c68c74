/*
 * Gives effect tests a stage layer in a running scene, coloured bands to look at, files in a cache
 * folder, pixels read back from a drawn frame and captured log lines. SetUp redirects the shared
 * FileUtils and Log, and TearDown points them back, so one test's paths and log lines don't reach
 * the next. A test usually furnishes the stage, lets its controller act, then draws and probes the
 * frame.
 */
#include "StageFxFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "platform/MoNativeBridge.h"

namespace stagetest {

void StageFxTest::SetUp() {
    StageTest::SetUp();
    ASSERT_TRUE(surface.ok());
    auto* files = engine::FileUtils::getInstance();
    savedWritable = files->getWritablePath();
    files->setWritablePath(dir + "/data");
    // Asked for only after setWritablePath, because the cache folder lies below the data folder.
    cacheDir = platform::MoNativeBridge::getCachePath();
    std::filesystem::create_directories(cacheDir);
    stage = engine::Layer::create();
    scene->addChild(stage);
    engine::Log::toCapture();
    // Cleared last, so logged() finds only lines written after the stage was built.
    engine::Log::clearCaptured();
}

void StageFxTest::TearDown() {
    engine::Log::clearCaptured();
    engine::Log::toStderr();
    engine::FileUtils::getInstance()->setWritablePath(savedWritable);
    StageTest::TearDown();
}

engine::SurfacePtr StageFxTest::draw(const std::string& keepAs) {
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    if (!keepAs.empty()) rendertest::keepArtifact(ctx, keepAs);
    return ctx.capture();
}

engine::LayerColor* StageFxTest::band(engine::Color4B colour, engine::Rect area, int z) {
    auto* layer = engine::LayerColor::create(colour, area.size.width, area.size.height);
    layer->setPosition(area.origin);
    stage->addChild(layer, z);
    return layer;
}

void StageFxTest::furnish() {
    band({40, 90, 160, 255}, engine::Rect(0, 0, 1334, 750), kBackgroundZ);      // background
    // The portrait spans x 500 to 834 and y 200 to 750; the window frame covers its lowest 20
    // points. SpotCtrlTest counts on these colours: under an overlay of opacity 192, red 200
    // becomes 200 * 63 / 255, about 49.
    band({200, 150, 90, 255}, engine::Rect(500, 200, 334, 550), kPortraitZ);    // a portrait
    band({60, 60, 60, 255}, engine::Rect(40, 20, 1254, 200), kLayoutZ);         // message window frame
    band({250, 250, 250, 255}, engine::Rect(100, 100, 400, 40), kTextZ);        // a line of text
}

std::string StageFxTest::cachePng(const std::string& relpath, int w, int h, engine::Color4B fill, int border,
                                  engine::Color4B borderColour) {
    const std::filesystem::path path = std::filesystem::path(cacheDir) / relpath;
    std::filesystem::create_directories(path.parent_path());
    return rendertest::writeTestPng(path.parent_path().string(), path.filename().string(), w, h, fill, border,
                                    borderColour);
}

void StageFxTest::cacheFile(const std::string& relpath, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(cacheDir) / relpath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk when the
    // caller goes on. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

::testing::AssertionResult StageFxTest::pixelNear(SDL_Surface* frame, float x, float yUp, engine::Color4B colour,
                                                 int tolerance) {
    const engine::PixelRgba p = rendertest::pixelAt(frame, x, yUp);
    if (rendertest::near(p, colour, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << yUp << ") rgb(" << int(p.r) << "," << int(p.g)
                                         << "," << int(p.b) << "), not rgb(" << int(colour.r) << ","
                                         << int(colour.g) << "," << int(colour.b) << ") within " << tolerance;
}

bool StageFxTest::logged(const std::string& fragment) const {
    for (const auto& line : engine::Log::captured())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace stagetest
