// Pictures decoded on the worker thread ahead of addImage: the same texture as a
// direct load, counted once, failures logged at claim time as a direct load
// logs them, purges that leave nothing behind, and the bound on waiting ones.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/PicturePreloader.h"
#include "engine/render/TextureCache.h"
#include "support/ScopedState.h"

using engine::TextureCache;

namespace {

struct Shown {
    int w = 0, h = 0;
    bool opaque = false;
    SDL_Rect bounds{0, 0, 0, 0};
    std::uint64_t hash = 0;
};

Shown shown(const engine::Texture2D* t) {
    return {t->getPixelsWide(), t->getPixelsHigh(), t->isOpaque(), t->getContentBounds(),
            rendertest::pixelHash(t->surface())};
}

std::vector<std::string> textureLines() {
    std::vector<std::string> lines;
    for (const auto& line : engine::Log::captured())
        if (line.rfind("texture:", 0) == 0) lines.push_back(line);
    return lines;
}

class PicturePreload : public ::testing::Test {
protected:
    void SetUp() override {
        cache_->removeAllTextures();
        // The soak chapters' pictures: a portrait with alpha and a background JPEG.
        engine::FileUtils::getInstance()->setSearchPaths({dir_, MIROKAN_SOAK_ASSETS});
    }
    void TearDown() override {
        cache_->removeAllTextures();
        engine::AutoreleasePool::drain();
    }
    /// Until the worker has decoded the file (it gives up after 10 s, which fails the test).
    void waitUntilReady(const std::string& file) const {
        for (int i = 0; i < 10000 && !cache_->isPreloadReady(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(cache_->isPreloadReady(file)) << file;
    }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }

    TextureCache* cache_ = TextureCache::getInstance();
    testing_support::ScopedFileLookup lookup_;
    testing_support::ScopedLogCapture log_;
    // One folder a test: CTest runs the cases in parallel processes.
    std::string dir_ = rendertest::tempDir(std::string("PicturePreload.") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// ---- a preloaded picture is the one a direct load gives ------------------------

class PreloadedPicture : public PicturePreload, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreloadedPicture, IsTheDirectLoadsPictureAndCountsOnce) {
    if (std::string(GetParam()) == "framed.png")
        rendertest::writeTestPng(dir_, "framed.png", 40, 30, {200, 40, 40, 255}, 5, {0, 0, 0, 0});
    const std::string file = GetParam();
    engine::Texture2D* direct = cache_->addImage(file);
    ASSERT_NE(direct, nullptr);
    const Shown expected = shown(direct);
    cache_->removeAllTextures();
    engine::AutoreleasePool::drain();

    const std::uint64_t before = cache_->getLoadCount();
    cache_->preload(file);
    EXPECT_TRUE(cache_->isPreloading(file));
    EXPECT_EQ(cache_->getLoadCount(), before + 1) << "counted when taken on";
    engine::Texture2D* claimed = cache_->addImage(file);  // waits for the decode if need be
    ASSERT_NE(claimed, nullptr);
    EXPECT_FALSE(cache_->isPreloading(file));
    EXPECT_EQ(cache_->getLoadCount(), before + 1) << "claiming is not a second load";
    const Shown got = shown(claimed);
    EXPECT_EQ(got.w, expected.w);
    EXPECT_EQ(got.h, expected.h);
    EXPECT_EQ(got.opaque, expected.opaque);
    EXPECT_TRUE(SDL_RectEquals(&got.bounds, &expected.bounds));
    EXPECT_EQ(got.hash, expected.hash);
    EXPECT_EQ(cache_->addImage(file), claimed);
    cache_->preload(file);
    EXPECT_FALSE(cache_->isPreloading(file)) << "a cached picture is not preloaded";
    EXPECT_EQ(cache_->getLoadCount(), before + 1);
    EXPECT_TRUE(textureLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PreloadedPicture,
                         ::testing::Values("framed.png", "Assets/c020/images/ch/ch01.png",
                                           "Assets/c020/images/bg/bg01.jpg"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             if (name == "framed.png") return std::string("TransparentFrame");
                             return name.find(".jpg") != std::string::npos ? std::string("Background")
                                                                           : std::string("Portrait");
                         });

// ---- failures are logged when claimed, as a direct load logs them -----------------

struct BadFile {
    const char* name;
    const char* file;
    const char* bytes;  // nullptr: the file does not exist
};

void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

class PreloadOfABadFile : public PicturePreload, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreloadOfABadFile, LogsTheDirectLoadsLineWhenClaimed) {
    const BadFile& bad = GetParam();
    if (bad.bytes) writeBytes(bad.file, bad.bytes);
    EXPECT_EQ(cache_->addImage(bad.file), nullptr);
    const std::vector<std::string> direct = textureLines();
    ASSERT_EQ(direct.size(), 1u);
    engine::Log::clearCaptured();

    cache_->preload(bad.file);
    if (bad.bytes) {
        EXPECT_TRUE(cache_->isPreloading(bad.file));
        waitUntilReady(bad.file);
    } else {
        EXPECT_FALSE(cache_->isPreloading(bad.file)) << "a missing file is left to addImage";
    }
    EXPECT_TRUE(textureLines().empty()) << "nothing is logged before the claim";
    EXPECT_EQ(cache_->addImage(bad.file), nullptr);
    EXPECT_EQ(textureLines(), direct);
    EXPECT_EQ(cache_->getTextureCount(), 0u);
    EXPECT_FALSE(cache_->isPreloading(bad.file));
    if (bad.bytes) {
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(bad.file)) << "left on disk";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PreloadOfABadFile,
                         ::testing::Values(BadFile{"Missing", "missing.png", nullptr},
                                           BadFile{"NotAPicture", "damaged.png", "not a picture at all"},
                                           BadFile{"CutShortPng", "cut.png", "\x89PNG\r\n\x1a\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a purge takes the preload with it --------------------------------------------

struct Purge {
    const char* name;
    std::function<void(TextureCache*, const std::string& file, const std::string& full)> run;
};

void PrintTo(const Purge& purge, std::ostream* os) { *os << purge.name; }

class PurgeDuringAPreload : public PicturePreload, public ::testing::WithParamInterface<Purge> {};

TEST_P(PurgeDuringAPreload, LeavesNothingBehind) {
    // Big enough that the worker is usually still decoding when the purge comes.
    const std::string full = rendertest::writeTestPng(dir_, "big.png", 1334, 750, {255, 0, 0, 255});
    cache_->preload("big.png");
    ASSERT_TRUE(cache_->isPreloading("big.png"));
    GetParam().run(cache_, "big.png", full);
    EXPECT_FALSE(cache_->isPreloading("big.png"));
    EXPECT_EQ(cache_->getTextureCount(), 0u);
    EXPECT_EQ(cache_->getPreloadCount(), 0u);

    // The file changes; the next load must show the new picture, not the stale decode.
    rendertest::writeTestPng(dir_, "big.png", 1334, 750, {0, 0, 255, 255});
    const std::uint64_t before = cache_->getLoadCount();
    engine::Texture2D* t = cache_->addImage("big.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache_->getLoadCount(), before + 1);
    const engine::PixelRgba p = engine::readSurfacePixel(t->surface(), 667, 375);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(p.r, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Purges, PurgeDuringAPreload,
    ::testing::Values(Purge{"RemoveByName", [](TextureCache* c, const std::string& f, const std::string&) {
                                c->removeTextureForKey(f);
                            }},
                      Purge{"RemoveByFullPath", [](TextureCache* c, const std::string&, const std::string& full) {
                                c->removeTextureForKey(full);
                            }},
                      Purge{"RemoveAll", [](TextureCache* c, const std::string&, const std::string&) {
                                c->removeAllTextures();
                            }},
                      Purge{"StopPreloading", [](TextureCache* c, const std::string&, const std::string&) {
                                c->stopPreloading();
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the bound ----------------------------------------------------------------------

TEST_F(PicturePreload, AtMostEightWaitAndFurtherRequestsLoadDirectly) {
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(engine::joinText({"p", std::to_string(i), ".png"}));
        rendertest::writeTestPng(dir_, files.back(), 8, 8, {static_cast<std::uint8_t>(20 * i), 0, 0, 255});
    }
    const std::uint64_t before = cache_->getLoadCount();
    for (const auto& f : files) cache_->preload(f);
    EXPECT_EQ(cache_->getPreloadCount(), engine::PicturePreloader::kMaxPending);
    EXPECT_TRUE(cache_->isPreloading(files[7]));
    EXPECT_FALSE(cache_->isPreloading(files[8]));
    EXPECT_EQ(cache_->getLoadCount(), before + 8);
    // Claimed in any order, queued or decoded: each picture is its own file's.
    for (int i = 9; i >= 0; --i) {
        engine::Texture2D* t = cache_->addImage(files[static_cast<std::size_t>(i)]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(engine::readSurfacePixel(t->surface(), 4, 4).r, 20 * i) << files[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(cache_->getLoadCount(), before + 10);
    EXPECT_EQ(cache_->getPreloadCount(), 0u);

    // A claim frees a place; after a stop the worker starts again.
    cache_->removeAllTextures();
    cache_->stopPreloading();
    cache_->preload(files[0]);
    EXPECT_TRUE(cache_->isPreloading(files[0]));
    waitUntilReady(files[0]);
    EXPECT_NE(cache_->addImage(files[0]), nullptr);
}

TEST_F(PicturePreload, OnlyADecodeTheCallerDidOrWaitedForCostsTheFrame) {
    rendertest::writeTestPng(dir_, "early.png", 64, 64, {10, 200, 10, 255});
    rendertest::writeTestPng(dir_, "direct.png", 64, 64, {10, 10, 200, 255});
    const std::uint64_t before = cache_->getBlockingLoadCount();
    cache_->preload("early.png");
    ASSERT_TRUE(cache_->waitForPreloads(10000));
    EXPECT_TRUE(cache_->isPreloadReady("early.png"));
    ASSERT_NE(cache_->addImage("early.png"), nullptr);
    EXPECT_EQ(cache_->getBlockingLoadCount(), before) << "decoded in time: the claim cost nothing";
    ASSERT_NE(cache_->addImage("direct.png"), nullptr);
    EXPECT_EQ(cache_->getBlockingLoadCount(), before + 1) << "decoded by the caller";
}

// ---- the main thread's waits for the worker are bounded --------------------------

// A decoder that does not end on "stuck.png" until the test lets it (at the latest after
// 60 s, so that a wait without a bound fails the test rather than hanging it).
// It is shared with the decoder, so a worker left behind may outlive the test's own handle.
class StuckDecoder : public std::enable_shared_from_this<StuckDecoder> {
public:
    engine::PicturePreloader::Decoder decoder() {
        return [self = shared_from_this()](const std::string& file, const std::string& full,
                                           const std::vector<unsigned char>& bytes) {
            if (file == "stuck.png") {
                std::unique_lock lock(self->mutex_);
                self->started_ = true;
                self->startedCv_.notify_all();
                self->releasedCv_.wait_for(lock, std::chrono::seconds(60), [&] { return self->released_; });
            }
            return engine::decodePicture(file, full, bytes);
        };
    }
    void waitUntilStarted() {
        std::unique_lock lock(mutex_);
        startedCv_.wait_for(lock, std::chrono::seconds(10), [&] { return started_; });
        ASSERT_TRUE(started_);
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        releasedCv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable startedCv_, releasedCv_;
    bool started_ = false;
    bool released_ = false;
};

std::vector<unsigned char> bytesOf(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PicturePreload, AClaimWaitsForAStuckDecodeAtMostItsBoundThenGoesOnWithoutThePicture) {
    const std::string full = rendertest::writeTestPng(dir_, "stuck.png", 16, 16, {9, 9, 9, 255});
    const std::string other = rendertest::writeTestPng(dir_, "other.png", 16, 16, {90, 9, 9, 255});
    auto stuck = std::make_shared<StuckDecoder>();
    engine::PicturePreloader preloader(stuck->decoder(), 500);
    ASSERT_TRUE(preloader.request(full, "stuck.png", bytesOf(full)));
    ASSERT_TRUE(preloader.request(other, "other.png", bytesOf(other)));
    stuck->waitUntilStarted();

    engine::DecodedPicture picture;
    ASSERT_TRUE(preloader.claim(full, picture));
    EXPECT_FALSE(stuck->released()) << "the claim returned only when the decode was let go";
    EXPECT_EQ(picture.pixels.surface, nullptr);
    EXPECT_EQ(picture.failure, "texture: picture \"stuck.png\" is not decoded after 500 ms (" + full +
                                   "); the frame goes on without it");
    EXPECT_FALSE(preloader.contains(full)) << "given up";
    // The picture queued behind the stuck one is decoded by its claim, on this thread.
    engine::DecodedPicture second;
    ASSERT_TRUE(preloader.claim(other, second));
    EXPECT_NE(second.pixels.surface, nullptr) << second.failure;

    // Stopping waits at most the bound too, and leaves the stuck worker to end by itself.
    EXPECT_FALSE(preloader.stop());
    EXPECT_FALSE(stuck->released());
    stuck->release();
    // The preloader works on with a new worker; the old one's late result goes nowhere.
    ASSERT_TRUE(preloader.request(full, "stuck.png", bytesOf(full)));
    ASSERT_TRUE(preloader.waitUntilDecoded(10000));
    engine::DecodedPicture again;
    ASSERT_TRUE(preloader.claim(full, again));
    EXPECT_NE(again.pixels.surface, nullptr) << again.failure;
    EXPECT_TRUE(preloader.stop());
}

}  // namespace
