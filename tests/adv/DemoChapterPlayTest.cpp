// The demo chapter played through the game program as a player would: taps
// turn its pages, a row of the command menu is chosen, the settings panel,
// the back log and a confirm dialog are opened and closed. The pictures a
// player sees on the way are kept under build/test-artifacts/demo-chapter/.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/TempFolder.h"
#include "engine/RenderTestSupport.h"
#include "mirokan-script/Assembler.h"
#include "support/Process.h"

namespace {

using testing_support::TempFolder;

const std::string kShots = MIROKAN_TEST_ARTIFACTS "/demo-chapter/";

std::string demoTaps() {
    std::ifstream taps(MIROKAN_SOURCE_DIR "/assets/demo/story9-chapter1.input");
    std::stringstream all;
    all << taps.rdbuf();
    return all.str();
}

// The demo's own taps (the file scripts/run.sh plays without a display) with a
// picture in place of the wait before each tap marked "# shot: NAME": the
// tap's "wait+K" becomes a shot at wait+(K-1) and the tap one frame after it,
// so every tap still plays in its frame.
std::string demoInput() {
    std::istringstream taps(demoTaps());
    std::string out, line, shot;
    while (std::getline(taps, line)) {
        if (line.rfind("# shot: ", 0) == 0) {
            shot = line.substr(8);
            continue;
        }
        if (!shot.empty() && line.rfind("wait+", 0) == 0) {
            const std::size_t space = line.find(' ');
            const int k = std::stoi(line.substr(5, space - 5));
            out += "wait+" + std::to_string(k - 1) + " shot " + kShots + shot + ".png\n";
            out += "+1" + line.substr(space) + "\n";
            shot.clear();
            continue;
        }
        out += line + "\n";
    }
    return out;
}

int frameOf(const std::string& log, const std::string& text) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) return std::stoi(line);
    return -1;
}

int count(const std::string& log, const std::string& text) {
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

engine::SurfacePtr load(const std::string& name) {
    engine::SurfacePtr s(IMG_Load((kShots + name).c_str()));
    if (!s) return s;
    return engine::SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

bool light(engine::PixelRgba p) { return p.r > 180 && p.g > 180 && p.b > 160; }
bool gold(engine::PixelRgba p) { return p.r > 150 && p.g > 110 && p.b < 130 && p.r > p.b + 40; }
bool reddish(engine::PixelRgba p) { return p.r > 200 && p.g < 140 && p.b < 160; }

// Plays the chapter headless with the taps; the log, one line a frame-numbered line.
std::string playDemo(const TempFolder& data, const std::string& assets, const std::string& input) {
    std::ofstream(data / "input.txt") << input;
    const std::string log = data / "log.txt";
    std::vector<std::string> args{MIROKAN_GAME_EXE, "--headless", "--assets", assets, "--data", data / "data",
                                  "--scene", "9", "--frames", "7000", "--input", data / "input.txt",
                                  "--log", log, "--log-frames"};
    const auto run = testing_support::runProcess(args, data.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return TempFolder::read(log);
}

void expectPlayedThrough(const std::string& text) {
    EXPECT_GE(count(text, "# \\\n"), 70) << "every page ended by a tap";
    EXPECT_LT(frameOf(text, "# SET F10 1"), frameOf(text, "# SET F12 1")) << "looked at the newspaper, then the window";
    EXPECT_LT(frameOf(text, "# SET F12 1"), frameOf(text, "# SET F15 1")) << "then talked to the last topic";
    EXPECT_LT(frameOf(text, "# SET F15 1"), frameOf(text, "# SET F16 1")) << "then opened the belongings";
    EXPECT_LT(frameOf(text, "# SET F16 1"), frameOf(text, "# SET F201 0")) << "and left them by the back button";
    EXPECT_EQ(count(text, "# SELECT3_EXEC"), 2) << "the question asked again after the wrong answer";
    EXPECT_EQ(count(text, "# ADD F40 1"), 1) << "one wrong answer";
    EXPECT_NE(frameOf(text, "# SET F10 1"), -1);
    EXPECT_LT(frameOf(text, "## phase: PFWAIT ⇒ SYSMENU"), frameOf(text, "## phase: SYSMENU ⇒ TEXTLOG"));
    EXPECT_LT(frameOf(text, "## phase: SYSMENU ⇒ TEXTLOG"), frameOf(text, "## phase: TEXTLOG ⇒ PFWAIT"));
    EXPECT_NE(frameOf(text, "## phase: SYSMENU ⇒ PFWAIT"), -1) << "the panel closed after the dialog said no";
    EXPECT_NE(frameOf(text, "# END"), -1);
    EXPECT_EQ(frameOf(text, "changeScene"), -1) << "no answer left the chapter";
    EXPECT_EQ(text.find("the run ended before line"), std::string::npos) << "every tap played";
}

TEST(DemoChapterPlay, TapsTurnThePagesThroughTheChapterWithThePanelsOnTheWay) {
    std::filesystem::remove_all(kShots);
    std::filesystem::create_directories(kShots);
    TempFolder data("demo-play");
    const std::string text = playDemo(data, MIROKAN_BINARY_DIR "/assets", demoInput());
    expectPlayedThrough(text);

    // What the pictures show (design points, y up).
    auto page = load("page-name-plate.png");
    ASSERT_TRUE(page);
    EXPECT_GT(rendertest::countPixels(page.get(), engine::Rect(0, 520, 400, 60), light), 2000) << "the name card";
    EXPECT_GT(rendertest::countPixels(page.get(), engine::Rect(206, 150, 400, 60), light), 200) << "the typed line";
    auto smoking = load("smoking.png");
    ASSERT_TRUE(smoking);
    EXPECT_GT(rendertest::countPixels(smoking.get(), engine::Rect(700, 300, 400, 150), [](engine::PixelRgba p) {
                  return p.r > 80 && std::abs(p.r - p.b) < 40;
              }), 5000) << "grey smoke over the office";
    auto settings = load("settings.png");
    ASSERT_TRUE(settings);
    EXPECT_GT(rendertest::countPixels(settings.get(), engine::Rect(140, 40, 1060, 8), gold), 2000) << "the panel's rim";
    auto backLog = load("back-log.png");
    ASSERT_TRUE(backLog);
    EXPECT_GT(rendertest::countPixels(backLog.get(), engine::Rect(390, 130, 555, 560), reddish), 3000)
        << "logged lines in the log's colour, top to bottom";
    EXPECT_GT(rendertest::countPixels(backLog.get(), engine::Rect(390, 650, 555, 40), reddish), 200)
        << "the panel is full: older lines reach its top";
    auto dialog = load("confirm-dialog.png");
    ASSERT_TRUE(dialog);
    EXPECT_GT(rendertest::countPixels(dialog.get(), engine::Rect(280, 200, 776, 6), gold), 1500) << "the dialog's rim";
}

// The taps follow the game, not the clock: with a line added to the first page
// every later wait begins later, and the same file still plays the chapter.
TEST(DemoChapterPlay, TheTapsStillPlayTheChapterAfterALineIsAddedToItsFirstPage) {
    namespace fs = std::filesystem;
    TempFolder data("demo-play-longer");
    const fs::path assets = data / "assets";
    fs::copy(MIROKAN_BINARY_DIR "/assets", assets, fs::copy_options::recursive);
    std::ifstream in(MIROKAN_SOURCE_DIR "/assets/Assets/c009/scripts/1.mas");
    std::stringstream source;
    source << in.rdbuf();
    std::string text = source.str();
    const std::string first = "    TEXT \"港町の雨は、夕方から降り続いていた。\"\n";
    const std::size_t at = text.find(first);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + first.size(), "    TEXT \"傘を持たずに出た者は、皆どこかで足止めを食っている。\"\n");
    const auto compiled = mirokan_script::assemble(text, "1.mas");
    ASSERT_TRUE(compiled.ok());
    std::ofstream(assets / "Assets/c009/scripts/1.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(compiled.bytes.data()), static_cast<std::streamsize>(compiled.bytes.size()));

    TempFolder original("demo-play-original");
    const std::string before = playDemo(original, MIROKAN_BINARY_DIR "/assets", demoTaps());
    const std::string after = playDemo(data, assets.string(), demoTaps());
    expectPlayedThrough(after);
    EXPECT_NE(after.find("傘を持たずに"), std::string::npos) << "the longer page was played";
    EXPECT_GT(frameOf(after, "# END"), frameOf(before, "# END")) << "everything after the first page came later";
}

}  // namespace
