// The desktop's keys played through the game: each does what the tap it stands
// for does, frame for frame (the same play record), skipping turns only what
// was read before, and F12 keeps a picture. The WindowKeys cases play through
// a real window (WindowKeysGame, in render.window_under_xvfb); the rest headless.
#include "app/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/window/WindowTestSupport.h"
#include "engine/RenderTestSupport.h"
#include "support/Process.h"

using testing_support::TempFolder;
using Lines = std::vector<std::string>;

namespace {

const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";
// The chapter played: the authors' guide's, which stays as the guide shows it
// (two pages, a save point, a menu whose second row goes once chosen, a page, a question).
const std::string kChapter = std::string(MIROKAN_SOURCE_DIR) + "/docs/examples/guide.mas";

struct Played {
    int exitCode = -1;
    std::string log;     // with frame numbers
    Lines record;        // the play record's lines
};

// The guide's chapter in place of story 9's first (or another scene), `frames` frames of it,
// with the input given; a data folder of the caller's.
Played play(const TempFolder& folder, const std::string& name, const std::string& input, const std::string& data,
            int frames, bool headless = true, const std::string& scene = "9") {
    folder.write(name + ".input", input);
    std::vector<std::string> args = {MIROKAN_GAME_EXE, "--assets", kAssets, "--data", data, "--scene", scene,
                                     "--frames", std::to_string(frames), "--time", "2026-12-25 10:00:00",
                                     "--input", folder / (name + ".input"), "--record", folder / (name + ".record"),
                                     "--log", folder / (name + ".log"), "--log-frames"};
    if (headless) args.push_back("--headless");
    if (scene == "9") args.insert(args.end(), {"--watch", "--source", kChapter});
    Played p;
    p.exitCode = testing_support::runProcess(args, folder.path()).exitCode;
    p.log = TempFolder::read(folder / (name + ".log"));
    std::istringstream in(TempFolder::read(folder / (name + ".record")));
    for (std::string line; std::getline(in, line);) p.record.push_back(line);
    return p;
}

Lines without(const Lines& record, const std::string& kind) {
    Lines out;
    for (const std::string& line : record)
        if (line.find(" " + kind + " ") == std::string::npos) out.push_back(line);
    return out;
}

// What the keys did, as an input file of taps and back keys at the frames they were done.
// (Plain parsing: GCC 12's std::regex draws false warnings in the sanitizer build.)
std::string tapsOf(const std::string& log) {
    std::string taps;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        const std::string frame = line.substr(0, tab);
        if (frame.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string rest = line.substr(tab + 1);
        if (rest.rfind("keys: escape is the back key", 0) == 0) {
            taps += frame + " back\n";
            continue;
        }
        if (rest.rfind("keys: ", 0) != 0) continue;
        // "keys: KEY taps X,Y on ..."
        const std::size_t at = rest.find(" taps ");
        if (at == std::string::npos || rest.find(' ', 6) != at) continue;
        const std::size_t comma = rest.find(',', at + 6);
        const std::size_t end = comma == std::string::npos ? comma : rest.find(" on ", comma);
        if (end == std::string::npos) continue;
        const std::string x = rest.substr(at + 6, comma - at - 6), y = rest.substr(comma + 1, end - comma - 1);
        if (x.empty() || y.empty() || x.find_first_not_of("0123456789") != std::string::npos ||
            y.find_first_not_of("0123456789") != std::string::npos)
            continue;
        taps += frame + " tap " + x + " " + y + "\n";
    }
    return taps;
}

// Lines "FRAME WHAT..." whose WHAT begins with `what` ("page ", "phase SYSMENU").
int countOf(const Lines& record, const std::string& what) {
    int n = 0;
    for (const std::string& line : record) n += line.compare(line.find(' ') + 1, what.size(), what) == 0;
    return n;
}

Lines pagesOf(const Lines& record) {
    Lines out;
    for (const std::string& line : record)
        if (line.compare(line.find(' ') + 1, 5, "page ") == 0) out.push_back(line);
    return out;
}

bool has(const Lines& record, const std::string& text) {
    for (const std::string& line : record)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Every key that stands for a tap, once: the pages by Enter, Space and the
// wheel, the settings panel opened and closed by Escape, menu rows chosen by
// the arrows and Enter, the back log opened by the wheel.
const std::string kEveryKey =
    "wait key enter\n"
    "wait+5 key escape\n"
    "+60 key escape\n"
    "wait key space\n"
    "wait+30 key down\n"
    "+10 key down\n"
    "+10 key enter\n"
    "wait key wheel-down\n"
    "wait+30 key down\n"
    "+10 key enter\n"
    "wait+10 key wheel-up\n";

void expectEveryKeyDidItsWork(const Played& keys) {
    EXPECT_EQ(keys.exitCode, 0) << keys.log;
    EXPECT_TRUE(has(keys.record, "phase SELECT")) << "the pages were turned up to the menu";
    EXPECT_TRUE(has(keys.record, "page 恭介|（もう少しだけ、待ってみるか）")) << "the second row was chosen";
    EXPECT_TRUE(has(keys.record, "page 依頼人|「夜分にすみません。")) << "then the only row left";
    EXPECT_EQ(countOf(keys.record, "phase SYSMENU"), 2) << "Escape and the wheel opened the settings panel";
    EXPECT_TRUE(has(keys.record, "phase TEXTLOG")) << "the wheel went on to the back log";
    EXPECT_NE(keys.log.find("keys: escape is the back key"), std::string::npos) << "Escape closed the panel";
}

void expectTheSameAsTheTaps(const TempFolder& folder, const Played& keys, bool hashesToo) {
    const std::string taps = tapsOf(keys.log);
    ASSERT_FALSE(taps.empty()) << keys.log;
    const Played tapped = play(folder, "taps", taps, folder / "data-taps", 900);
    ASSERT_EQ(tapped.exitCode, 0) << tapped.log;
    if (hashesToo)
        EXPECT_EQ(keys.record, tapped.record);
    else
        EXPECT_EQ(without(keys.record, "hash"), without(tapped.record, "hash"));
}

}  // namespace

TEST(DesktopControls, EveryKeyDoesWhatItsTapDoesFrameForFrame) {
    TempFolder folder("keys-headless");
    const Played keys = play(folder, "keys", kEveryKey, folder / "data-keys", 900);
    expectEveryKeyDidItsWork(keys);
    // No frame with a hash shows the highlight, so the pictures agree too.
    expectTheSameAsTheTaps(folder, keys, true);
}

TEST(DesktopControls, KeysOnAPageAreATapOnTheMessageWindowAtTheSameFrame) {
    TempFolder folder("keys-page");
    for (const char* key : {"enter", "space", "wheel-down"}) {
        SCOPED_TRACE(key);
        std::string keys, taps;
        for (int i = 0; i < 2; ++i) {
            keys += std::string("wait key ") + key + "\n";
            taps += "wait tap 667 600\n";
        }
        const Played byKey = play(folder, std::string("key-") + key, keys, folder / (std::string("d-") + key), 400);
        const Played byTap = play(folder, "tap", taps, folder / "d-tap", 400);
        EXPECT_EQ(countOf(byKey.record, "page "), 2);
        EXPECT_TRUE(has(byKey.record, "phase SELECT")) << "both pages turned";
        EXPECT_EQ(byKey.record, byTap.record);
    }
}

TEST(DesktopControls, AKeyHeldOrHammeredActsNoFasterThanAFingerTaps) {
    TempFolder folder("keys-fast");
    // Ten presses in ten frames at a page end that types fast: at most two act.
    std::string keys = "wait key enter\n";
    for (int i = 1; i < 10; ++i) keys += "+1 key enter\n";
    const Played p = play(folder, "fast", keys, folder / "data", 300);
    int acted = 0;
    for (std::size_t at = p.log.find("keys: enter taps"); at != std::string::npos;
         at = p.log.find("keys: enter taps", at + 1))
        ++acted;
    EXPECT_EQ(acted, 2) << p.log;
}

TEST(DesktopControls, SkipStopsAtTheFirstUnreadPageAndTheReadRecordOutlivesTheRun) {
    TempFolder folder("skip-unread");
    const std::string data = folder / "data";
    // Both pages before the menu read; the visitor's page shown but not turned.
    const Played reading = play(folder, "read", "wait tap 667 600\nwait tap 667 600\nwait+20 tap 1100 100\n", data, 600);
    ASSERT_TRUE(has(reading.record, "page 依頼人|")) << reading.log;
    const std::string record = TempFolder::read(data + "/read-story-9.txt");
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 3) << record;  // the header and two pages

    // A new run: Ctrl held from the first page's end on; at the menu the player chooses the same row.
    const Played skipping = play(folder, "skip", "wait key ctrl down\nwait+20 tap 1100 100\n", data, 700);
    const Lines pages = pagesOf(skipping.record);
    ASSERT_EQ(pages.size(), 3u) << "two read pages skipped, and it waits at the third";
    EXPECT_EQ(pages.back().substr(pages.back().find(' ')), " page 依頼人|「夜分にすみません。 / 　この写真の人を、探してほしいんです」");
    int menuAt = 0;
    for (const std::string& line : skipping.record)
        if (!menuAt && line.find(" phase SELECT") != std::string::npos) menuAt = std::stoi(line);
    EXPECT_LT(menuAt - std::stoi(pages[1]), 10) << "the read second page turned at once";
    const std::size_t menu = skipping.log.find("keys: skip stops at a menu, question or dialog");
    EXPECT_NE(menu, std::string::npos) << skipping.log;
    EXPECT_NE(skipping.log.find("keys: skip stops at a page not read before", menu), std::string::npos) << skipping.log;
}

TEST(DesktopControls, SkipStopsAtAMenuAndTheToggleGoesOff) {
    TempFolder folder("skip-menu");
    const std::string data = folder / "data";
    const Played reading = play(folder, "read", "wait tap 667 600\nwait tap 667 600\n", data, 400);
    ASSERT_TRUE(has(reading.record, "phase SELECT"));
    // Tab at the first page: both read pages turn, up to the menu; there the toggle goes off,
    // so the page after the menu (read or not) waits for the player.
    const Played skipping = play(folder, "skip", "wait key tab\nwait+20 tap 1100 205\n", data, 500);
    ASSERT_TRUE(has(skipping.record, "phase SELECT")) << "every page was read: skipping reaches the menu";
    EXPECT_EQ(countOf(skipping.record, "page "), 3);
    EXPECT_NE(skipping.log.find("keys: skip stops at a menu, question or dialog"), std::string::npos);
    EXPECT_EQ(skipping.log.find("keys: skip stops at a page"), std::string::npos) << "it was off by then";
    EXPECT_EQ(pagesOf(skipping.record).back().substr(pagesOf(skipping.record).back().find(' ')),
              " page 恭介|（もう少しだけ、待ってみるか）");
}

TEST(DesktopControls, ADamagedReadRecordIsMovedAsideAndNothingCountsAsRead) {
    TempFolder folder("skip-damaged");
    const std::string data = folder / "data";
    folder.write("data/read-story-9.txt", "mirokan read record 1\n1 102\n1 1@9\n");
    const Played skipping = play(folder, "skip", "wait key ctrl down\n", data, 300);
    EXPECT_EQ(countOf(skipping.record, "page "), 1) << "nothing is read: it stops at the first page";
    EXPECT_NE(skipping.log.find("is damaged (line 3 is not \"CHAPTER ADDRESS\"); moved aside"), std::string::npos)
        << skipping.log;
    EXPECT_EQ(TempFolder::read(data + "/read-story-9.txt.damaged-1"), "mirokan read record 1\n1 102\n1 1@9\n");
}

TEST(DesktopControls, F12KeepsThePictureOnShowInThePicturesFolder) {
    TempFolder folder("keys-f12");
    ::setenv("XDG_PICTURES_DIR", (folder / "Pictures").c_str(), 1);
    const Played p = play(folder, "shots", "100 key f12\n100 shot " + (folder / "same.png") + "\n110 key f12\n", folder / "data", 120);
    ::unsetenv("XDG_PICTURES_DIR");
    const std::string first = folder / "Pictures/mirokan-2026-12-25-100001.png";
    const std::string second = folder / "Pictures/mirokan-2026-12-25-100001-2.png";
    EXPECT_NE(p.log.find("100\tscreenshot: frame 100 saved as \"" + first + "\""), std::string::npos) << p.log;
    EXPECT_NE(p.log.find("screenshot: frame 110 saved as \"" + second + "\""), std::string::npos) << p.log;
    auto shot = rendertest::loadPicture(first);
    auto same = rendertest::loadPicture(folder / "same.png");
    ASSERT_TRUE(shot && same);
    EXPECT_EQ(rendertest::differingPixels(shot.get(), same.get(), true), 0) << "the frame as it was shown";
    EXPECT_GT(rendertest::litBox(shot.get(), 60).count, 10000) << "the stage, not a black picture";
}

TEST(DesktopControls, TheArrowsFrameAMenuRowInGoldUntilItGoes) {
    TempFolder folder("keys-highlight");
    std::filesystem::create_directories(MIROKAN_TEST_ARTIFACTS);
    const std::string highlighted = std::string(MIROKAN_TEST_ARTIFACTS) + "/keys-highlighted-menu-row.png";
    std::string input;
    for (int i = 0; i < 2; ++i) input += "wait tap 667 600\n";
    input += "wait+30 shot " + (folder / "before.png") + "\n+1 key down\n+10 key down\n+5 shot " + highlighted +
             "\n+1 key enter\n+1 shot " + (folder / "chosen.png") + "\n";
    const Played p = play(folder, "highlight", input, folder / "data", 700);
    ASSERT_EQ(p.exitCode, 0) << p.log;
    EXPECT_TRUE(has(p.record, "page 恭介|（もう少しだけ、待ってみるか）")) << "Enter chose the second row";
    auto gold = [](engine::PixelRgba c) { return c.r > 220 && c.g > 175 && c.g < 205 && c.b > 45 && c.b < 85; };
    // Around the second row ("待つ"), y up.
    const engine::Rect second{900, 486, 400, 118};
    auto before = rendertest::loadPicture(folder / "before.png");
    auto shown = rendertest::loadPicture(highlighted);
    auto chosen = rendertest::loadPicture(folder / "chosen.png");
    ASSERT_TRUE(before && shown && chosen);
    EXPECT_LT(rendertest::countPixels(before.get(), second, gold), 50);
    EXPECT_GT(rendertest::countPixels(shown.get(), second, gold), 2500) << "a frame all round the row";
    EXPECT_LT(rendertest::countPixels(shown.get(), {900, 620, 400, 90}, gold), 50) << "only the one row";
    EXPECT_LT(rendertest::countPixels(chosen.get(), second, gold), 50) << "gone with the menu";
}

TEST(DesktopControls, EscapeAtTheTitlesDoesWhatTheTapOnTheirButtonDoes) {
    struct Case {
        const char* scene;
        const char* logged;  // what Escape tapped
    };
    const Case cases[] = {
        {"202", "keys: escape taps 1254,46 on bt_setting"},  // the title: the settings panel
        {"109", "keys: escape taps 112,50 on btn_return"},   // story 9's title: back to the title
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempFolder folder("keys-title");
        const std::string keys = "120 key escape\n200 shot " + (folder / "keys.png") + "\n210 key escape\n260 shot " +
                                 (folder / "keys-after.png") + "\n";
        const Played byKey = play(folder, "keys", keys, folder / "data-keys", 270, true, c.scene);
        ASSERT_NE(byKey.log.find(c.logged), std::string::npos) << byKey.log;
        // The same taps (and back key) at the same frames show the same pictures.
        const std::string taps = tapsOf(byKey.log) + "200 shot " + (folder / "taps.png") + "\n260 shot " +
                                 (folder / "taps-after.png") + "\n";
        play(folder, "taps", taps, folder / "data-taps", 270, true, c.scene);
        for (const char* shot : {"", "-after"}) {
            auto a = rendertest::loadPicture(folder / (std::string("keys") + shot + ".png"));
            auto b = rendertest::loadPicture(folder / (std::string("taps") + shot + ".png"));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(rendertest::differingPixels(a.get(), b.get(), true), 0) << shot;
        }
    }
}

// Through a real window: the keys the window's keyboard would send.
TEST(WindowKeysGame, EveryKeyThroughTheWindowDoesWhatItsTapDoes) {
    if (!windowtest::haveDisplay()) GTEST_SKIP() << "no display";
    TempFolder folder("keys-window");
    const Played keys = play(folder, "keys", kEveryKey, folder / "data-keys", 900, false);
    ASSERT_NE(keys.log.find("starting (window)"), std::string::npos) << keys.log;
    expectEveryKeyDidItsWork(keys);
    // A window draws on its own renderer: the pictures are compared by the headless case.
    expectTheSameAsTheTaps(folder, keys, false);
}
