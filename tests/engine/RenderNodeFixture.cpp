/*
 * Builds and clears away what the drawing tests share, and turns their scene into a picture. frame
 * draws the scene into the headless surface, saves it under the running test's name and returns a
 * capture for the pixel probes.
 */
#include "RenderNodeFixture.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace rendertest {

namespace {
// Works only while a test is running, since GoogleTest has no current test info outside one.
std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}
}  // namespace

void RenderNodeTest::SetUp() {
    ASSERT_TRUE(surface_.ok());
    dir_ = tempDir(currentTestName());
    scene_ = engine::Scene::create();
    scene_->retain();
}

void RenderNodeTest::TearDown() {
    scene_->release();
    // The scene is released first, then the cached textures, and then the pool is drained, so that
    // objects made by this test do not carry over into the next.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::drain();
    engine::Log::clearCaptured();
    engine::Log::toStderr();
}

engine::SurfacePtr RenderNodeTest::frame(engine::Color4B background) {
    auto& ctx = surface_.context();
    ctx.beginFrame(background);
    scene_->visit(ctx, engine::Affine{}, 255);
    // The name is the same for each call within a test, so only the last frame drawn remains as a
    // file.
    keepArtifact(ctx, currentTestName());
    return ctx.capture();
}

std::string RenderNodeTest::png(const std::string& name, int w, int h, engine::Color4B fill, int border,
                                engine::Color4B borderColour) {
    return writeTestPng(dir_, name, w, h, fill, border, borderColour);
}

}  // namespace rendertest
