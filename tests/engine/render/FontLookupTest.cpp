/*
 * Checks which file a font name resolves to, what is logged when the fallback steps in, and that
 * the fallback itself can draw Japanese. The fixture builds a resource root holding one good and
 * one broken font, points the shared FileUtils at it and captures the log. Since FileUtils and the
 * log are shared by the whole process, the fixture puts the old root, search paths and log output
 * back afterwards.
 */
#include "engine/render/FontLookup.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::FontLookup;
using engine::Log;

namespace {

class FontLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = FileUtils::getInstance()->getResourceRoot();
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        root_ = rendertest::tempDir(std::string("FontLookup.") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ + "/fonts");
        ASSERT_FALSE(FontLookup::fallbackPath().empty()) << "set-up installs a Japanese font";
        // Good.ttf is a copy of the fallback font, so only the returned path tells the two apart.
        // copy_file throws when the target exists, so the directory must not hold an earlier copy.
        fs::copy_file(FontLookup::fallbackPath(), root_ + "/fonts/Good.ttf");
        std::ofstream(root_ + "/fonts/Broken.ttf") << "this is not a font";
        FileUtils::getInstance()->setResourceRoot(root_);
        FileUtils::getInstance()->setSearchPaths({"fonts"});
        // The reset follows the change of root and search paths, so the lookups of this test start
        // under the new ones.
        FontLookup::resetForTesting();
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::clearCaptured();
        Log::toStderr();
        FileUtils::getInstance()->setResourceRoot(savedRoot_);
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        FontLookup::resetForTesting();
    }
    std::string root_, savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(FontLookupTest, NamedFontsAreFoundAndBadOnesFallBackOnceEach) {
    struct Case {
        const char* name;
        bool expectFallback;
        const char* logWords;  // "" when nothing is logged
    };
    const Case cases[] = {
        {"fonts/Good.ttf", false, ""},
        {"Good.ttf", false, ""},  // through the search path
        {"fonts/Hannari.ttf", true, "not found"},
        {"fonts/Broken.ttf", true, "cannot be read"},
        {"", true, ""},  // no font named yet (a text widget before its font is set): nothing is missing
    };
    for (const Case& c : cases) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string path = FontLookup::resolve(c.name);
            if (c.expectFallback)
                EXPECT_EQ(path, FontLookup::fallbackPath()) << c.name;
            else
                EXPECT_EQ(path, root_ + "/fonts/Good.ttf") << c.name;
        }
        if (*c.logWords) {
            // An ASSERT rather than an EXPECT, because the lines below index the first entry and
            // must not run on an empty log. Three attempts with one name must leave one line.
            ASSERT_EQ(Log::captured().size(), 1u) << c.name << ": one line however often it is asked";
            EXPECT_NE(Log::captured()[0].find(c.name), std::string::npos);
            EXPECT_NE(Log::captured()[0].find(c.logWords), std::string::npos);
            EXPECT_NE(Log::captured()[0].find(FontLookup::fallbackPath()), std::string::npos);
        } else {
            EXPECT_TRUE(Log::captured().empty()) << c.name;
        }
        Log::clearCaptured();
    }
}

TEST_F(FontLookupTest, FallbackCoversJapanese) {
    // fontconfig's choice must carry kana and kanji, or Japanese labels would show boxes.
    std::string path = FontLookup::fallbackPath();
    // TTF_OpenFont fails until the library is initialised, and this test may run alone.
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(path.c_str(), 20);
    ASSERT_NE(font, nullptr);
    for (Uint32 c : {0x3042u /* あ */, 0x30A2u /* ア */, 0x6F22u /* 漢 */, 0x3002u /* 。 */})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << std::hex << c;
    TTF_CloseFont(font);
}
