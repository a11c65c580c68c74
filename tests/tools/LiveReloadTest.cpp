// mirokan --watch, played in this process so that the source can be edited at
// the moment the test chooses: an edit that changes a page's text restarts the
// chapter at the save point before the page on show, the flags as they were;
// an edit that breaks the source leaves the last good chapter playing, its
// errors in the message window's place.
#include "adv/ChapterWatcher.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/PlayProbe.h"
#include "app/TempFolder.h"
#include "engine/RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/ScreenTargets.h"
#include "mirokan-script/LiveBuild.h"
#include "scenes/GameScenes.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

using testing_support::TempFolder;

namespace {

const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";
// The guide's chapter: two pages, save point 1, a menu whose second row sets F[20], the visitor.
const std::string kChapter = std::string(MIROKAN_SOURCE_DIR) + "/docs/examples/guide.mas";

struct Watched {
    int status = -1;
    std::string log;
    std::string record;
    std::string notice;  // what the notice showed when the run ended
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Writes the file and moves its time on, so that the once-a-second look cannot miss it.
void edit(const std::string& path, const std::string& text) {
    const auto before = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(path, before + std::chrono::seconds(5));
}

// The guide's chapter watched from a copy, in place of story 9's first; `during` runs before each frame.
Watched watch(const TempFolder& folder, const std::string& input, int frames,
              const std::function<void(std::uint64_t, const std::string& source)>& during) {
    const std::string source = folder / "guide.mas";
    std::filesystem::copy_file(kChapter, source, std::filesystem::copy_options::overwrite_existing);
    folder.write("input.txt", input);
    CommandLine::Result parsed = CommandLine::parse(std::vector<std::string>{
        "--headless", "--scene", "9", "--frames", std::to_string(frames), "--assets", kAssets, "--data",
        folder / "data", "--log", folder / "log.txt", "--log-frames", "--record", folder / "record.txt", "--input",
        folder / "input.txt", "--time", "2026-12-25 10:00:00", "--watch", "--source", source});
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    Watched w;
    scenes::registerGameScenes();
    {
        ChapterWatcher watcher(parsed.options.watchSource, [](const std::string& text, const std::string& file, int story) {
            return mirokan_script::buildChapter(text, file, story, engine::FileUtils::getInstance()->getResourceRoot());
        });
        GameRunner::setFrameHook([&](std::uint64_t frame) {
            during(frame, source);
            watcher.poll(frame);
            w.notice = watcher.notice().text();
        });
        w.status = GameRunner(parsed.options).run();
        GameRunner::setFrameHook({});
    }
    w.log = TempFolder::read(folder / "log.txt");
    w.record = TempFolder::read(folder / "record.txt");
    return w;
}

std::string taps(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "wait tap 667 600\n";
    return out;
}

}  // namespace

TEST(LiveReload, AnEditedPageRestartsAtTheSavePointBeforeItWithTheFlagsAsTheyWere) {
    TempFolder folder("reload-text");
    const std::string original = TempFolder::read(kChapter);
    bool edited = false;
    int rowsAfterReload = -1;
    // Two pages, then "待つ" (which sets F[20]); its page is on show when the source changes.
    // Back at the menu after the reload, "扉を開ける" leads to the edited page.
    const std::string input = taps(2) + "wait+20 tap 1100 205\n+110 tap 1100 100\n";
    const Watched w = watch(folder, input, 900, [&](std::uint64_t, const std::string& source) {
        const PlayState play = PlayProbe::read();
        if (!edited && play.pageText.find("もう少しだけ") != std::string::npos) {
            edit(source, replaced(original, "「夜分にすみません。", "「夜遅くにすみません。"));
            edited = true;
        }
        // The menu again, after the reload: "待つ" is offered only while F[20] is 0.
        if (edited && rowsAfterReload < 0 && play.phaseName == "SELECT") {
            int rows = 0;
            for (const auto& t : engine::ui::ScreenTargets::collect()) rows += t.name.rfind("bt_select", 0) == 0;
            if (rows > 0) rowsAfterReload = rows;
        }
    });
    ASSERT_EQ(w.status, 0) << w.log;
    ASSERT_TRUE(edited);
    const std::string where = folder / "guide.mas";
    EXPECT_NE(w.log.find("watch: \"" + where + "\" assembled"), std::string::npos) << w.log;
    EXPECT_NE(w.log.find("watch: reloaded \"" + where + "\"; the chapter restarts at save point 1, the flags as they were"),
              std::string::npos)
        << w.log;
    EXPECT_EQ(rowsAfterReload, 1) << "the flag the first visit set still holds";
    EXPECT_NE(w.record.find("page 依頼人|「夜遅くにすみません。"), std::string::npos) << w.record;
    EXPECT_EQ(w.record.find("夜分にすみません"), std::string::npos) << "the old text is gone";
    EXPECT_EQ(w.notice, "") << "nothing to say about a good source";
}

TEST(LiveReload, ABrokenSourceShowsItsErrorsAndTheLastGoodChapterPlaysOn) {
    TempFolder folder("reload-broken");
    const std::string original = TempFolder::read(kChapter);
    std::filesystem::create_directories(MIROKAN_TEST_ARTIFACTS);
    const std::string picture = std::string(MIROKAN_TEST_ARTIFACTS) + "/reload-assembler-error.png";
    bool edited = false;
    // The second page waits while the source breaks; 90 frames on, a picture; then the menu and the visitor.
    const std::string input = taps(1) + "wait+90 shot " + picture + "\n+1 tap 667 600\nwait+20 tap 1100 100\n";
    const Watched w = watch(folder, input, 700, [&](std::uint64_t, const std::string& source) {
        if (!edited && PlayProbe::read().pageText.find("長い夜") != std::string::npos) {
            edit(source, replaced(original, "    DRC 10, 1, 8", "    DRCC 10, 1, 8"));
            edited = true;
        }
    });
    ASSERT_EQ(w.status, 0) << w.log;
    ASSERT_TRUE(edited);
    const std::string where = folder / "guide.mas";
    EXPECT_NE(w.log.find("watch: \"" + where + "\" does not assemble (1 error(s)); the last good chapter keeps running"),
              std::string::npos)
        << w.log;
    EXPECT_NE(w.log.find("watch: " + where + ":34:5: "), std::string::npos) << "file, line and column" << w.log;
    EXPECT_NE(w.notice.find(where + ":34:5: "), std::string::npos) << w.notice;
    EXPECT_NE(w.record.find("page 依頼人|「夜分にすみません。"), std::string::npos) << "the old chapter played on" << w.record;
    // Played from the start once (a source named on the command line), never reloaded after it broke.
    const std::size_t reloaded = w.log.find("watch: reloaded");
    EXPECT_LT(reloaded, w.log.find("does not assemble"));
    EXPECT_EQ(w.log.find("watch: reloaded", reloaded + 1), std::string::npos) << w.log;

    auto shot = rendertest::loadPicture(picture);
    ASSERT_TRUE(shot);
    // The notice's dark red stands where the message window does.
    auto noticeRed = [](engine::PixelRgba c) { return c.r > 30 && c.r < 70 && c.g < 30 && c.b < 35; };
    auto light = [](engine::PixelRgba c) { return c.r > 200 && c.g > 190 && c.b > 170; };
    EXPECT_GT(rendertest::countPixels(shot.get(), {200, 20, 1100, 200}, noticeRed), 100000);
    EXPECT_GT(rendertest::countPixels(shot.get(), {200, 20, 1100, 200}, light), 1000) << "its text";
    EXPECT_LT(rendertest::countPixels(shot.get(), {450, 350, 250, 180}, noticeRed), 450) << "the stage above it shows (under 1 % alike)";
}

TEST(LiveReload, TheCheckersFindingsShowTooAndTheChapterIsReloaded) {
    TempFolder folder("reload-check");
    const std::string original = TempFolder::read(kChapter);
    bool edited = false;
    const Watched w = watch(folder, taps(1) + "wait+90 tap 667 600\n", 500, [&](std::uint64_t, const std::string& source) {
        if (!edited && PlayProbe::read().pageText.find("長い夜") != std::string::npos) {
            // Assembles, but the line is longer than the message window keeps.
            edit(source, replaced(original, "「……また、長い夜になりそうだ」",
                                  "「……また、長い夜になりそうだ。雨の音ばかりが、いつまでもいつまでも続いている」"));
            edited = true;
        }
    });
    ASSERT_EQ(w.status, 0) << w.log;
    EXPECT_NE(w.log.find("; the chapter restarts from its beginning, the flags as they were"), std::string::npos)
        << "no save point passed yet" << w.log;
    EXPECT_NE(w.log.find("watch: check: " + (folder / "guide.mas") + ":15:"), std::string::npos) << w.log;
    EXPECT_EQ(w.notice.rfind("mirokan-script check: ", 0), 0u) << w.notice;
    EXPECT_NE(w.notice.find(folder / "guide.mas" + ":15:"), std::string::npos) << w.notice;
}

TEST(LiveReload, TheProgramWatchesOnlyWithAScene) {
    TempFolder folder("reload-exe");
    std::filesystem::copy_file(kChapter, folder / "1.mas");
    const auto noScene = testing_support::runProcess({MIROKAN_GAME_EXE, "--headless", "--watch"}, folder.path());
    EXPECT_EQ(noScene.exitCode, 2);
    EXPECT_NE(noScene.err.find("--watch needs --scene"), std::string::npos) << noScene.err;
    const auto watching = testing_support::runProcess(
        {MIROKAN_GAME_EXE, "--headless", "--assets", kAssets, "--data", folder / "data", "--scene", "9", "--frames",
         "130", "--watch", "--source", folder / "1.mas", "--log", folder / "log.txt"},
        folder.path());
    EXPECT_EQ(watching.exitCode, 0) << watching.err;
    const std::string log = TempFolder::read(folder / "log.txt");
    EXPECT_NE(log.find("watch: watching \"" + (folder / "1.mas") + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("watch: reloaded \"" + (folder / "1.mas") + "\"; the chapter restarts from its beginning"),
              std::string::npos)
        << "a source named on the command line plays in place of the chapter" << log;
}
