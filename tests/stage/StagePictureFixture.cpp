/*
 * Sets up a stage on which picture controllers can load real image files and be drawn. SetUp saves
 * the shared resource root, search paths and writable path before replacing them, and TearDown
 * restores them. Tests write their pictures with picture() or flatPicture(), hook their controller
 * into the frame with onUpdate(), then check drawn frames, log lines or the texture cache.
 */
#include "stage/StagePictureFixture.h"

#include <SDL2/SDL_image.h>

#include <filesystem>

#include "app/MoGlobalData.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextureCache.h"
#include "platform/MoNativeBridge.h"

namespace stagetest {

namespace {

// Calls its function in the per-frame update step.
class UpdateNode : public engine::Node {
public:
    static UpdateNode* create(std::function<void()> fn) {
        auto* n = new UpdateNode();
        n->init();
        n->fn_ = std::move(fn);
        n->autorelease();
        return n;
    }
    // The time step is ignored: the function runs once per call, however long the frame was.
    void update(float) override { fn_(); }

private:
    std::function<void()> fn_;
};

}  // namespace

void StagePictureTest::SetUp() {
    StageTest::SetUp();
    ASSERT_TRUE(surface.ok());
    auto* files = engine::FileUtils::getInstance();
    // All three settings are read before any is changed, since TearDown has no other record of
    // them.
    savedRoot = files->getResourceRoot();
    savedPaths = files->getSearchPaths();
    savedWritable = files->getWritablePath();
    root = dir + "/assets";
    std::filesystem::create_directories(root);
    files->setResourceRoot(root);
    files->setWritablePath(dir + "/data");
    cache = platform::MoNativeBridge::getCachePath();
    files->createDirectory(cache);
    // As the game sets them: the asset folders, then the cache folder, then the root.
    files->setSearchPaths({"fonts", "images", "images/Main", cache});
    MoGlobalData::resetForTesting();
    // Comes after the reset, which would otherwise be free to undo it.
    MoGlobalData::setStoryNo(PHASE_ADV_9);
    layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Log::toCapture();
}

void StagePictureTest::TearDown() {
    engine::Log::clearCaptured();
    engine::Log::toStderr();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(savedRoot);
    files->setSearchPaths(savedPaths);
    files->setWritablePath(savedWritable);
    MoGlobalData::resetForTesting();
    StageTest::TearDown();
}

// Each call adds another node, so functions from earlier calls keep running too. Whatever the
// function captures by reference must live as long as the node is updated.
void StagePictureTest::onUpdate(std::function<void()> update) {
    auto* node = UpdateNode::create(std::move(update));
    scene->addChild(node);
    node->scheduleUpdate();
}

std::string StagePictureTest::picture(const std::string& relPath, int w, int h, const PixelFn& fn, bool inCache) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, which may be larger than w * 4. With RGBA32 the bytes lie in
        // the order r, g, b, a on any machine, so pixel (2, 1) starts at byte pitch + 8.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = fn(x, y);
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    const std::filesystem::path path = std::filesystem::path(inCache ? cache : root + "/") / relPath;
    std::filesystem::create_directories(path.parent_path());
    // Only the exact extension ".jpg" selects JPEG; other names get PNG data. JPEG is lossy and
    // has no alpha, so tests on such a picture need a colour tolerance.
    const bool jpeg = path.extension() == ".jpg";
    const int rc = jpeg ? IMG_SaveJPG(s.get(), path.c_str(), 95) : IMG_SavePNG(s.get(), path.c_str());
    // A failed save marks the test as failed but doesn't stop it; the path is returned either way.
    EXPECT_EQ(rc, 0) << path;
    return path.string();
}

std::string StagePictureTest::flatPicture(const std::string& relPath, int w, int h, engine::Color4B colour,
                                          bool inCache) {
    return picture(relPath, w, h, [colour](int, int) { return colour; }, inCache);
}

engine::SurfacePtr StagePictureTest::draw(const std::string& artifact) {
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    ctx.finishFrame();
    if (!artifact.empty()) rendertest::keepArtifact(ctx, artifact);
    return ctx.capture();
}

std::vector<std::string> StagePictureTest::logLines(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : engine::Log::captured())
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

bool StagePictureTest::cached(const std::string& relPath) {
    return engine::TextureCache::getInstance()->getTextureForKey(relPath) != nullptr;
}

}  // namespace stagetest
