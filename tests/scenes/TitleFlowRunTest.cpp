// The game program from its first frame, as a player starts it: the logo, the loading
// pages, the title; into story 9's first chapter by taps; the terms and inquiry pages.
// The pictures are kept under build/test-artifacts/title-flow/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TempFolder.h"
#include "engine/RenderTestSupport.h"
#include "scenes/LogoProbe.h"
#include "support/Process.h"

namespace {

using testing_support::TempFolder;

const std::string kShots = MIROKAN_TEST_ARTIFACTS "/title-flow/";

int frameOf(const std::string& log, const std::string& text) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) return std::stoi(line);
    return -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class TitleFlowRun : public ::testing::Test {
protected:
    std::string play(const std::string& input, int frames) {
        std::filesystem::create_directories(kShots);
        folder_.write("play.txt", input);
        const std::vector<std::string> args = {MIROKAN_GAME_EXE, "--headless", "--frames", std::to_string(frames),
                                               "--assets", MIROKAN_BINARY_DIR "/assets", "--data", folder_ / "data",
                                               "--log", folder_ / "log.txt", "--log-frames",
                                               "--input", folder_ / "play.txt"};
        EXPECT_EQ(testing_support::runProcess(args, folder_.path()).exitCode, 0);
        return TempFolder::read(folder_ / "log.txt");
    }
    static engine::SurfacePtr shot(const std::string& name) { return rendertest::loadPicture(kShots + name + ".png"); }
    static std::string shotAt(int frame, const std::string& name) {
        return std::to_string(frame) + " shot " + kShots + name + ".png\n";
    }
    TempFolder folder_{"title-flow-run"};
};

bool light(engine::PixelRgba p) { return p.r > 170 && p.g > 170 && p.b > 150; }
bool gold(engine::PixelRgba p) { return p.r > 150 && p.g > 110 && p.b < 140 && p.r > p.b + 40; }

TEST_F(TitleFlowRun, TheLogoTheLoadingPagesAndTheTitleFollowByThemselves) {
    const std::string log = play(shotAt(60, "logo") + shotAt(181, "loading") + shotAt(250, "title"), 260);
    EXPECT_EQ(frameOf(log, "changeScene: phase 200"), 180) << log;
    const int title = frameOf(log, "changeScene: phase 202");
    EXPECT_GE(title, 182) << "the loading scene joins its worker, then switches";
    EXPECT_LE(title, 220) << log;
    EXPECT_GT(frameOf(log, "story data:"), 180);

    EXPECT_TRUE(testing_support::showsTheLogo(shot("logo").get()));
    engine::SurfacePtr loading = shot("loading");
    ASSERT_TRUE(loading);
    // The caption in the gauge's frame and the first page's picture above it.
    // (Under the input-block layer's veil, which halves every colour.)
    EXPECT_GT(rendertest::countPixels(loading.get(), engine::Rect(400, 70, 534, 50),
                                      [](engine::PixelRgba p) { return p.r > 100 && p.g > 100; }),
              300);
    EXPECT_GT(rendertest::countPixels(loading.get(), engine::Rect(200, 250, 934, 400),
                                      [](engine::PixelRgba p) { return p.r > 100; }),
              20000);
    engine::SurfacePtr shown = shot("title");
    ASSERT_TRUE(shown);
    // The story list's three buttons in its window, their gold rims and light titles.
    EXPECT_GT(rendertest::countPixels(shown.get(), engine::Rect(793, 135, 350, 490), gold), 2000);
    EXPECT_GT(rendertest::countPixels(shown.get(), engine::Rect(793, 135, 350, 490), light), 1000);
}

TEST_F(TitleFlowRun, TapsFromTheTitleReachStoryNinesFirstChapter) {
    const std::string taps = readFile(MIROKAN_SOURCE_DIR "/assets/demo/title-to-story9.input");
    const std::string log = play(taps + shotAt(340, "story-title") + shotAt(420, "notes1") +
                                     shotAt(600, "notes2"),
                                 800);
    const int storyTitle = frameOf(log, "changeScene: phase 109");
    EXPECT_EQ(storyTitle, 303) << "the fourth frame after the tap at 300\n" << log;
    const int play = frameOf(log, "changeScene: phase 9");
    EXPECT_EQ(play, 360 + 360) << "two notes pages of 180 frames each after the tap at 360";
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 9"), play + 60);

    engine::SurfacePtr title = shot("story-title");
    ASSERT_TRUE(title);
    // The start button (at 1010, 300) and the story's name at the top left.
    EXPECT_GT(rendertest::countPixels(title.get(), engine::Rect(860, 260, 300, 80), light), 1000);
    EXPECT_GT(rendertest::countPixels(title.get(), engine::Rect(80, 480, 500, 100), gold), 2000);
    for (const char* notes : {"notes1", "notes2"}) {
        engine::SurfacePtr page = shot(notes);
        ASSERT_TRUE(page) << notes;
        // The page covers the story title: its text in the middle (under the input-block
        // layer's veil), the start button gone.
        EXPECT_GT(rendertest::countPixels(page.get(), engine::Rect(150, 150, 1034, 450),
                                          [](engine::PixelRgba p) { return p.r > 60 && p.g > 60; }),
                  3000)
            << notes;
        EXPECT_LT(rendertest::countPixels(page.get(), engine::Rect(860, 260, 300, 80), light), 200) << notes;
    }
}

TEST_F(TitleFlowRun, TheTermsTheInquiryFormAndTheThanksPage) {
    const std::string input = "300 tap 1254 114\n" + shotAt(330, "agreement") +
                              "340 tap 857 680\n"                   // to the form
                              "344 tap 770 332\n345 text abc\n"      // the address: a tap focuses, then typing
                              "346 tap 770 404\n347 text 名前 😀\n"  // the name
                              "348 tap 770 538\n349 text 一行目\\n二行目\n" +
                              shotAt(350, "inquiry") + "360 tap 857 684\n" + shotAt(370, "thanks");
    const std::string log = play(input, 380);
    EXPECT_NE(log.find("url: mailto:support%40example.org?subject="), std::string::npos) << log;
    EXPECT_NE(log.find("%E5%90%8D%E5%89%8D%20%F0%9F%98%80"), std::string::npos) << "the name as typed";
    EXPECT_NE(log.find("%E4%B8%80%E8%A1%8C%E7%9B%AE%0D%0A%E4%BA%8C%E8%A1%8C%E7%9B%AE.%7C"), std::string::npos);

    engine::SurfacePtr terms = shot("agreement");
    ASSERT_TRUE(terms);
    // The terms text, white lines in the scroll view's window.
    EXPECT_GT(rendertest::countPixels(terms.get(), engine::Rect(137, 160, 1060, 450), light), 5000);
    engine::SurfacePtr form = shot("inquiry");
    ASSERT_TRUE(form);
    // The typed texts, black on the light boxes.
    auto dark = [](engine::PixelRgba p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    EXPECT_GT(rendertest::countPixels(form.get(), engine::Rect(370, 390, 800, 56), dark), 100) << "abc";
    EXPECT_GT(rendertest::countPixels(form.get(), engine::Rect(370, 130, 800, 160), dark), 200) << "two lines";
    engine::SurfacePtr thanks = shot("thanks");
    ASSERT_TRUE(thanks);
    EXPECT_GT(rendertest::countPixels(thanks.get(), engine::Rect(300, 300, 734, 200), light), 2000);
}

TEST_F(TitleFlowRun, AChapterStartedFromTheCommandLineHasItsStoryDataBeforeItsFirstFrame) {
    const std::vector<std::string> args = {MIROKAN_GAME_EXE, "--headless", "--frames", "61", "--scene", "9",
                                           "--assets", MIROKAN_BINARY_DIR "/assets", "--data", folder_ / "data",
                                           "--log", folder_ / "log.txt", "--log-frames"};
    ASSERT_EQ(testing_support::runProcess(args, folder_.path()).exitCode, 0);
    const std::string log = TempFolder::read(folder_ / "log.txt");
    // Every file of the three stories' data (storydata/, packed into their archives) goes in.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MIROKAN_SOURCE_DIR "/storydata"))
        files += entry.is_regular_file() ? 1 : 0;
    ASSERT_GT(files, 0);
    EXPECT_EQ(frameOf(log, "story data: " + std::to_string(files) + " files installed"), 0) << log;
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 9"), 60) << "the chapter's frames as ever";
    EXPECT_TRUE(std::filesystem::exists(folder_ / "data/assets/images/cutin/0901.png"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "data/assets/images/anim/001.csb"));
}

}  // namespace
