/*
 * Checks that the texture cache keeps one entry per file, finds it by short name or full path, and
 * lets go of it by key, by pointer, when unused or all at once. Small PNG files written to a
 * temporary directory serve as input. The cache is a singleton shared with other tests, so these
 * empty it when they finish. Pending autoreleases count as uses, hence the pool is drained before
 * unused entries are looked for.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/Sprite.h"
#include "support/ScopedState.h"

using engine::TextureCache;

TEST(TextureCache, KeepsOnePicturePerFullPathAndDropsOnRequest) {
    auto* cache = TextureCache::getInstance();
    // Entries left by an earlier test would upset the counts below.
    cache->removeAllTextures();
    std::string dir = rendertest::tempDir("TextureCache.Keeps");
    std::string a = rendertest::writeTestPng(dir, "a.png", 4, 4, {1, 2, 3, 255});
    std::string b = rendertest::writeTestPng(dir, "b.png", 4, 4, {4, 5, 6, 255});
    auto* files = engine::FileUtils::getInstance();
    testing_support::ScopedFileLookup restoreLookup;
    // From here the bare name a.png resolves to the file in dir, so both spellings lead to one
    // key.
    files->setSearchPaths({dir});

    engine::Texture2D* first = cache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage(a), first) << "a name and its full path are one entry";
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    EXPECT_EQ(cache->getTextureForKey(a), first);
    EXPECT_EQ(cache->getTextureForKey(b), nullptr) << "find does not load";
    engine::Texture2D* second = cache->addImage(b);
    EXPECT_EQ(cache->getTextureCount(), 2u);

    // A sprite keeps its picture alive after the cache lets go of it.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(first);
    // Our own reference keeps the sprite, and through it the first picture, alive across the drain
    // below.
    sprite->retain();
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey(a), nullptr);
    EXPECT_EQ(sprite->getTexture(), first);
    // The entry is gone, so this reads the file again into a second picture, while the sprite
    // still holds the first.
    EXPECT_NE(cache->addImage(a), nullptr);

    engine::AutoreleasePool::drain();
    cache->removeUnusedTextures();  // the reloaded a.png and b.png are held by the cache alone
    // The sprite's picture doesn't count: its entry was removed by key earlier, and only the
    // reloaded one was in the cache.
    EXPECT_EQ(cache->getTextureCount(), 0u);
    cache->addImage(b);
    cache->removeTexture(cache->getTextureForKey(b));
    EXPECT_EQ(cache->getTextureCount(), 0u);
    (void)second;
    cache->addImage(a);
    cache->addImage(b);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // Balances the retain above.
    sprite->release();
    engine::AutoreleasePool::drain();
}

TEST(TextureCache, TexturesOutliveTheirRendererSafely) {
    std::string dir = rendertest::tempDir("TextureCache.Outlive");
    auto* cache = TextureCache::getInstance();
    // The cache holds the picture throughout, so t stays valid without a reference of its own.
    engine::Texture2D* t = cache->addImage(rendertest::writeTestPng(dir, "c.png", 4, 4, {9, 9, 9, 255}));
    ASSERT_NE(t, nullptr);
    {
        engine::HeadlessSurface first;
        ASSERT_NE(t->sdlTexture(first.context()), nullptr);
    }
    // A second renderer gets its own upload; the first one's texture died with it.
    engine::HeadlessSurface second;
    EXPECT_NE(t->sdlTexture(second.context()), nullptr);
    cache->removeAllTextures();
    engine::AutoreleasePool::drain();
}
