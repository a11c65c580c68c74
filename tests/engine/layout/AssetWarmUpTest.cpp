/*
 * Tests loading pictures ahead of the scene that needs them. Layouts and pictures are queued in an
 * AssetWarmUp, and repeated calls to step() parse the layouts, hand pictures to the texture
 * cache's worker or decode them directly, and hold the textures until the warm-up is destroyed.
 * Between steps the tests wait for the worker, as passing frames would allow. The texture and
 * layout caches are shared by the process, so the fixture empties them before and after each test.
 */
#include "engine/layout/AssetWarmUp.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutDescription.h"
#include "engine/layout/LayoutReader.h"
#include "engine/RenderTestSupport.h"
#include "engine/render/PicturePreloader.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using engine::AssetWarmUp;
using engine::Log;
using engine::TextureCache;

namespace {

// A picture is listed where it first appears: a.png comes back as the button's disabled image and
// b.png as the frame, and neither is repeated. The empty "progress" gives no entry, and the
// caption's text is not a picture although it reads "a.png". The group's children come before the
// radio button that follows the group.
TEST(LayoutDescriptionPictures, EveryPictureFieldOnceInDepthFirstOrder) {
    const auto d = engine::LayoutDescription::parse(R"({"root": {"type": "node", "name": "root", "children": [
      {"type": "sprite", "name": "bg", "image": "a.png"},
      {"type": "node", "name": "group", "children": [
        {"type": "button", "name": "ok", "normal": "b.png", "pressed": "b_on.png", "disabled": "a.png"},
        {"type": "slider", "name": "speed", "bar": "bar.png", "progress": "", "ball": "ball.png"}]},
      {"type": "radioButton", "name": "on", "off": "off.png", "on": "on.png"},
      {"type": "nineSlice", "name": "frame", "image": "b.png"},
      {"type": "text", "name": "caption", "text": "a.png"}]}})",
                                                    "pictures.csb");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pictures(),
              (std::vector<std::string>{"a.png", "b.png", "b_on.png", "bar.png", "ball.png", "off.png", "on.png"}));
}

class AssetWarmUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test, so that tests do not share picture files.
        dir = rendertest::tempDir(std::string("AssetWarmUp.") + info->name());
        // A texture left in the cache would make decoded() true without any warm-up.
        TextureCache::getInstance()->removeAllTextures();
        engine::LayoutReader::purgeCache();
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        engine::LayoutReader::purgeCache();
        engine::AutoreleasePool::drain();
        Log::clearCaptured();
        Log::off();
    }
    std::string picture(const std::string& name, int w, int h) {
        return rendertest::writeTestPng(dir, name, w, h, {10, 20, 30, 255});
    }
    // Writes a layout with one sprite per picture, as JSON text. The file name is fixed, so a
    // second call in the same test would overwrite the first layout.
    std::string layout(const std::vector<std::string>& pictures) {
        std::string children;
        for (const std::string& p : pictures)
            children += std::string(children.empty() ? "" : ",") + R"({"type": "sprite", "name": "s", "image": ")" + p +
                        "\"}";
        const std::string path = dir + "/warm.csb";
        std::ofstream(path) << R"({"root": {"type": "node", "name": "root", "children": [)" << children << "]}}";
        return path;
    }
    // Only looks the texture up and does not load it, so asking has no effect on the result.
    static bool decoded(const std::string& file) { return TextureCache::getInstance()->getTextureForKey(file); }
    std::string dir;
};

// Between the game's frames the worker has time; a test stands for it by waiting.
bool settle() { return TextureCache::getInstance()->waitForPreloads(10000); }

TEST_F(AssetWarmUpTest, PicturesAreDecodedOnTheWorkerAndMissingFilesPassWithoutALogLine) {
    const std::string small1 = picture("small1.png", 16, 16);
    const std::string large = picture("large.png", 400, 200);
    const std::string small2 = picture("small2.png", 16, 16);
    AssetWarmUp warmUp;
    warmUp.addLayout(layout({small1, large, small2}));
    warmUp.addPicture(dir + "/missing.png");
    warmUp.addLayout(dir + "/missing.csb");
    auto* cache = TextureCache::getInstance();
    // The counter runs on across tests, so only the difference counts.
    const std::uint64_t before = cache->getLoadCount();

    ASSERT_TRUE(warmUp.step(1000));
    // The worker may already have finished a picture by now, so either state is accepted.
    for (const std::string& p : {small1, large, small2})
        EXPECT_TRUE(decoded(p) || cache->isPreloading(p)) << p << " handed to the worker at once";
    // The loop ends when step() has nothing left to do; the limit of 10 keeps a stalled warm-up
    // from hanging the test.
    int steps = 1;
    while (steps < 10 && settle() && warmUp.step(1000)) ++steps;
    EXPECT_TRUE(warmUp.isDone());
    for (const std::string& p : {small1, large, small2}) EXPECT_TRUE(decoded(p)) << p;
    EXPECT_EQ(cache->getLoadCount() - before, 3u) << "each decoded once";
    EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

TEST_F(AssetWarmUpTest, WhatItDecodedOutlivesAPurgeOfUnusedTexturesWhileItLives) {
    const std::string warm = picture("warm.png", 16, 16);
    const std::string other = picture("other.png", 16, 16);
    auto* cache = TextureCache::getInstance();
    // Serves as the counterpart: it must disappear in the purge that the warm picture survives.
    cache->addImage(other);  // cached, used by nothing
    {
        AssetWarmUp warmUp;
        warmUp.addPicture(warm);
        while (settle() && warmUp.step(1000)) {
        }
        ASSERT_TRUE(decoded(warm));
        // Drained first, so that a reference still waiting in the pool cannot be what keeps the
        // picture; only the warm-up's own hold remains.
        engine::AutoreleasePool::drain();
        cache->removeUnusedTextures();
        EXPECT_TRUE(decoded(warm)) << "held for the scene that asked";
        EXPECT_FALSE(decoded(other));
    }
    cache->removeUnusedTextures();
    EXPECT_FALSE(decoded(warm)) << "let go with the warm-up";
}

TEST_F(AssetWarmUpTest, WhenTheWorkerIsFullALargePictureIsDecodedInAStepOfItsOwn) {
    auto* cache = TextureCache::getInstance();
    std::vector<std::string> others;
    // Fills the worker's queue. The pictures are finished but not claimed, and such pictures still
    // take up room, which is why small1 finds none below.
    for (std::size_t i = 0; i < engine::PicturePreloader::kMaxPending; ++i) {
        others.push_back(picture("other" + std::to_string(i) + ".png", 8, 8));
        cache->preload(others.back());
    }
    ASSERT_TRUE(settle());
    const std::string small1 = picture("small1.png", 16, 16);
    // 80000 pixels, against 256 for each small picture.
    const std::string large = picture("large.png", 400, 200);  // over kLargePicturePixels
    const std::string small2 = picture("small2.png", 16, 16);
    AssetWarmUp warmUp;
    warmUp.addLayout(layout({small1, large, small2}));

    ASSERT_TRUE(warmUp.step(1000));
    EXPECT_FALSE(cache->isPreloading(small1)) << "no room on the worker";
    EXPECT_TRUE(decoded(small1));
    EXPECT_FALSE(decoded(large)) << "the step stops before the large picture, budget or not";
    // The large picture opens this step, and small2 follows within the same one.
    ASSERT_TRUE(warmUp.step(1000));
    EXPECT_TRUE(decoded(large));
    EXPECT_TRUE(decoded(small2));
    EXPECT_TRUE(warmUp.isDone());
    // Claiming them frees the worker's places for later tests.
    for (const std::string& p : others) cache->addImage(p);  // claimed, as the game would
}

TEST_F(AssetWarmUpTest, WithoutABudgetEachStepDoesOnePiece) {
    const std::string a = picture("a.png", 8, 8);
    const std::string b = picture("b.png", 8, 8);
    AssetWarmUp warmUp;
    warmUp.addLayout(layout({a, b}));
    // Without an argument a step does one piece of work. This one parses the layout, which leaves
    // its two pictures pending.
    ASSERT_TRUE(warmUp.step());
    EXPECT_FALSE(decoded(a)) << "the first piece parses the layout";
    EXPECT_EQ(warmUp.pending(), 2u);
    int taken = 0;
    for (int i = 0; i < 10 && !warmUp.isDone(); ++i) {
        settle();
        // step() also returns true on the call that completes the last piece, so this holds until
        // isDone() ends the loop.
        ASSERT_TRUE(warmUp.step());
        const int now = static_cast<int>(decoded(a)) + static_cast<int>(decoded(b));
        // Compares the number decoded before and after the step, for example 0 and then 1; a jump
        // from 0 to 2 would fail.
        EXPECT_LE(now - taken, 1) << "one picture a step";
        taken = now;
    }
    EXPECT_TRUE(decoded(a));
    EXPECT_TRUE(decoded(b));
    EXPECT_TRUE(warmUp.isDone());
}

}  // namespace
