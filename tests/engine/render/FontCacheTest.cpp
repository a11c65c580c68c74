/*
 * Checks that the cache's line widths agree with what SDL_ttf itself measures for the same font
 * and text, on a first request and on a repeated one. Both tests take the fallback font's path and
 * skip when it is empty. One works on fonts the cache opened, the other on fonts it opens and
 * closes itself.
 */
#include "engine/render/FontCache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/FontLookup.h"

namespace {

int measured(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text, &w, &h);
    return w;
}

// Widths are remembered per open font; a purge forgets them, so a font opened
// afterwards (perhaps at a closed one's address) is measured afresh.
TEST(FontCache, RememberedWidthsMatchTheFontAndSurviveNoPurge) {
    auto& cache = engine::FontCache::getInstance();
    const std::string path = engine::FontLookup::fallbackPath();
    if (path.empty()) GTEST_SKIP() << "no Japanese font on this machine";
    const char* texts[] = {"あ", "漢字", "A", "one two", "、"};
    for (int size : {20, 40, 13}) {
        cache.purge();
        TTF_Font* font = cache.get(path, size, 0);
        ASSERT_NE(font, nullptr);
        for (const char* t : texts) {
            EXPECT_EQ(cache.lineWidth(font, t), measured(font, t)) << size << " " << t;
            EXPECT_EQ(cache.lineWidth(font, t), measured(font, t)) << size << " " << t << " (remembered)";
        }
    }
    EXPECT_EQ(cache.lineWidth(nullptr, "x"), 0);
    EXPECT_EQ(cache.lineWidth(cache.get(path, 20, 0), ""), 0);
    cache.purge();
}

TEST(FontCache, FontOpenedElsewhereIsMeasuredEveryTime) {
    const std::string path = engine::FontLookup::fallbackPath();
    if (path.empty()) GTEST_SKIP() << "no Japanese font on this machine";
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    // The first font is closed before the second is opened, so both may sit at the same address; a
    // width remembered by pointer would then be wrong at size 36.
    for (int size : {18, 36}) {
        TTF_Font* own = TTF_OpenFont(path.c_str(), size);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(engine::FontCache::getInstance().lineWidth(own, "漢字"), measured(own, "漢字")) << size;
        TTF_CloseFont(own);
    }
}

}  // namespace
