// The autopilot plays the game program headless as a player would: it turns
// pages, picks rows and answers, confirms, opens and closes the panels, ends
// when the story's last chapter ends, repeats itself for a seed, and stops with
// a report when play no longer moves.
#include "app/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/RenderTestSupport.h"
#include "support/Process.h"

#include <SDL2/SDL_image.h>
#include "mirokan-script/Assembler.h"

using testing_support::TempFolder;

namespace {

const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";

struct Played {
    testing_support::ProcessRun run;
    std::string log;
};

Played play(const TempFolder& folder, const std::vector<std::string>& extra, const std::string& assets = kAssets) {
    std::vector<std::string> args{MIROKAN_GAME_EXE, "--headless", "--assets", assets, "--data", folder / "data",
                                  "--log", folder / "log.txt", "--log-frames", "--time", "2026-12-25 10:00:00"};
    args.insert(args.end(), extra.begin(), extra.end());
    Played p{testing_support::runProcess(args, folder.path()), ""};
    p.log = TempFolder::read(folder / "log.txt");
    return p;
}

// The autopilot's own lines, with their frames.
std::string decisions(const std::string& log) {
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find(" saved as ") != std::string::npos) continue;
        else if (line.find("\tautopilot: ") != std::string::npos || line.find("\t##") != std::string::npos ||
            line.find("script_index") != std::string::npos || line.find("cannot") != std::string::npos)
            out += line + "\n";
    return out;
}

// Four short chapters in a copy of the assets, in story 20's place: a menu
// that comes back until its other row is tried, the map, a question whose
// wrong answer asks again, and a save point.
const char* const kChapters[4] = {
    "start:\n    DRB 1, 8, 0, 0\n    GWAIT\n    MSGWIN -1\n    NP \"警部\"\n    TEXT \"「始めよう」\"\n    PF\n"
    "menu:\n    SELECT \"どうする？\"\n    SELECT_SET true, talk, 0, \"話す\"\n    SELECT_SET true, look, 0, \"見る\"\n"
    "    SELECT_EXEC\ntalk:\n    NP \"\"\n    TEXT \"返事はない。\"\n    PF\n    GOTO menu\n"
    "look:\n    NP \"\"\n    TEXT \"手帳が落ちている。\"\n    PF\n    END\n",
    "start:\n    MSGWIN -1\n    TEXT \"どこへ行こう。\"\n    PF\n    MAPSEL \"どこへ行く？\"\n"
    "    MAPSEL_SET true, there, 1, 0, \"駅前\"\n    MAPSEL_SET true, there, 2, 0, \"港\"\n    MAPSEL_EXEC\n"
    "there:\n    TEXT \"着いた。\"\n    PF\n    END\n",
    "start:\n    MSGWIN -1\n    TEXT \"誰が嘘を？\"\n    PF\nask:\n    SELECT3 \"嘘をついているのは？\"\n"
    "    SELECT3_SET true, wrong, 0, \"書記\"\n    SELECT3_SET true, right, 0, \"見知らぬ男\"\n    SELECT3_EXEC\n"
    "wrong:\n    TEXT \"違う。もう一度。\"\n    PF\n    GOTO ask\nright:\n    TEXT \"その通り。\"\n    PF\n    END\n",
    "start:\n    MSGWIN -1\n    TEXT \"夜が明ける。\"\n    PF\n    SAVETAG 1\n    TEXT \"終わり。\"\n    PF\n    END\n",
};

std::string storyAssets(const TempFolder& folder, const char* const* chapters, int count) {
    const std::string assets = folder / "assets";
    std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
    for (int i = 0; i < count; ++i) {
        const auto assembled = mirokan_script::assemble(chapters[i], "chapter.mas");
        EXPECT_TRUE(assembled.ok()) << chapters[i];
        folder.write("assets/Assets/c020/scripts/" + std::to_string(i + 1) + ".bin",
                     std::string(assembled.bytes.begin(), assembled.bytes.end()));
    }
    return assets;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Autopilot, PlaysAStoryToTheEndOfItsLastChapterTheSameWayForTheSameSeed) {
    TempFolder first("autopilot-a"), second("autopilot-b"), other("autopilot-c");
    const std::string assets = storyAssets(first, kChapters, 4);
    const std::vector<std::string> args{"--scene", "20", "--autopilot=7", "--frames", "20000"};
    std::vector<std::string> withShots = args;
    withShots.insert(withShots.end(), {"--shots", first / "shots"});
    const Played a = play(first, withShots, assets);
    ASSERT_EQ(a.run.exitCode, 0) << a.run.err << decisions(a.log);
    EXPECT_NE(a.log.find("autopilot: story 20 chapter 4 ended"), std::string::npos);
    const std::string mine = decisions(a.log);
    EXPECT_GE(count(mine, "on the message window"), 7) << "pages turned by taps";
    EXPECT_NE(mine.find("(見る)"), std::string::npos) << "the menu's rows are tried until it goes on:\n" << mine;
    EXPECT_TRUE(mine.find("(港)") != std::string::npos || mine.find("(駅前)") != std::string::npos)
        << "a place picked on the map";
    EXPECT_NE(mine.find("on row 1 (見知らぬ男)"), std::string::npos) << "the question answered, at last rightly";
    EXPECT_GE(count(mine, "on ok"), 1) << "and confirmed";

    engine::SurfacePtr menu(IMG_Load((first / "shots/menu-001.png").c_str()));
    ASSERT_TRUE(menu) << "a picture of the first menu";
    // It shows the menu's two rows: their white words at the top right, over the evening sky.
    engine::SurfacePtr argb(SDL_ConvertSurfaceFormat(menu.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const auto white = [](engine::PixelRgba p) { return p.r > 235 && p.g > 230 && p.b > 215; };
    EXPECT_GT(rendertest::countPixels(argb.get(), engine::Rect(1000, 520, 200, 160), white), 1500);
    EXPECT_TRUE(std::filesystem::exists(first / "shots/page-0010.png")) << "every tenth page";

    // Taking pictures changes nothing of the run.
    const Played b = play(second, args, assets);
    ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
    EXPECT_EQ(decisions(b.log), mine) << "the same seed and clock, the same run";

    const Played c = play(other, {"--scene", "20", "--autopilot=8", "--frames", "20000"}, assets);
    ASSERT_EQ(c.run.exitCode, 0) << c.run.err;
    EXPECT_NE(decisions(c.log), mine) << "another seed, other pauses";
}

TEST(Autopilot, ReportsWhereItStandsAndFailsWhenPlayStopsMoving) {
    TempFolder folder("autopilot-stuck");
    // A chapter that fades to black for far longer than anyone would wait, with no tap that ends it.
    const char* const waits[1] = {"start:\n    BO 0, 0, 30000\n    GWAIT\n    END\n"};
    const std::string assets = storyAssets(folder, waits, 1);

    const Played p = play(folder, {"--scene", "20", "--autopilot=3", "--frames", "10000"}, assets);
    EXPECT_EQ(p.run.exitCode, 3);
    EXPECT_NE(p.run.err.find("autopilot stuck at frame"), std::string::npos) << p.run.err;
    EXPECT_NE(p.log.find("autopilot: stuck for 1800 frames"), std::string::npos);
    EXPECT_NE(p.log.find("story 20 chapter 1, phase GWAIT, pc $"), std::string::npos) << decisions(p.log);
    EXPECT_NE(p.log.find("on screen: [bt_setting] [bt_stop]"), std::string::npos) << decisions(p.log);
}

}  // namespace
