/*
 * Checks the text log of AdvGame, a ring of 28 entries with five lines each. Lines are stored one
 * by one into the current entry, and a page end either keeps that entry and moves the count on, or
 * empties it for reuse. The tests drive this through storeTextLogLine and endTextLogPage, then
 * read back the count, single lines and the flat buffer behind them.
 */
#include <gtest/gtest.h>

#include <string>

#include "adv/AdvGame.h"
#include "app/MoCommonUtil.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"
#include "support/ScopedState.h"

namespace {

std::string sjis(const std::string& utf8) { return MoCommonUtil::utf8ToSjis(utf8); }

// One page of n lines "p<page>l<line>", ended as PF ends it.
void writePage(AdvGame& game, int page, int lines = 1) {
    for (int l = 0; l < lines; ++l)
        game.storeTextLogLine(l, engine::joinText({"p", std::to_string(page), "l", std::to_string(l)}), true);
    game.endTextLogPage(lines > 0);
}

TEST(TextLogTest, PageEndCompletesTheEntryAndEmptiesTheNextOne) {
    AdvGame game;
    game.storeTextLogLine(0, "one", true);
    game.storeTextLogLine(1, "two", true);
    EXPECT_TRUE(game.isLogPending());
    // The count moves at the page end and not at the store: two lines are in and it is still 0.
    EXPECT_EQ(game.getLogSize(), 0);
    EXPECT_TRUE(game.endTextLogPage(true));
    EXPECT_EQ(game.getLogSize(), 1);
    EXPECT_EQ(game.getLogLine(0, 0), "one");
    EXPECT_EQ(game.getLogLine(0, 1), "two");
    EXPECT_EQ(game.getLogBuf()[1], "two");  // entry e, line l at 5 * e + l
    EXPECT_EQ(game.getLogLine(1, 0), "");
}

TEST(TextLogTest, ThePagesLastLineDecidesWhetherItIsKept) {
    struct Case {
        const char* name;
        std::vector<bool> pending;  // TEXT (true) or TEXT2 (false), in order
        bool pageHasLines;
        int count;
    };
    // Each store overwrites the pending flag, nothing accumulates: {true, false} ends as not
    // pending and is dropped, {false, true} is kept. The last row shows that a pending line alone
    // is not enough.
    const Case cases[] = {
        {"three TEXT", {true, true, true}, true, 1},
        {"three TEXT2", {false, false, false}, true, 0},
        {"TEXT then TEXT2", {true, false}, true, 0},
        {"TEXT2 then TEXT", {false, true}, true, 1},
        {"pending but no lines on the page", {true}, false, 0},
    };
    for (const Case& c : cases) {
        AdvGame game;
        for (std::size_t i = 0; i < c.pending.size(); ++i) game.storeTextLogLine(static_cast<int>(i), "x", c.pending[i]);
        EXPECT_EQ(game.endTextLogPage(c.pageHasLines), c.count == 1) << c.name;
        EXPECT_EQ(game.getLogSize(), c.count) << c.name;
        // A page that is not kept is emptied: the next one starts clean.
        EXPECT_EQ(game.getLogLine(game.getLogSize() % AdvGame::kLogEntries, 0), "") << c.name;
    }
}

TEST(TextLogTest, RingOverwritesTheOldestEntryOnceTwentyEightExist) {
    AdvGame game;
    // Page p goes to entry p % 28, so pages 28 and 29 replace pages 0 and 1, and ending page 29
    // empties entry 2. Pages 3 to 29 stay readable.
    for (int page = 0; page < 30; ++page) writePage(game, page, 2);
    EXPECT_EQ(game.getLogSize(), 30);  // the count never wraps
    EXPECT_EQ(game.getLogLine(0, 0), "p28l0");
    EXPECT_EQ(game.getLogLine(1, 1), "p29l1");
    EXPECT_EQ(game.getLogLine(2, 0), "");  // the current entry: page 2 is gone
    EXPECT_EQ(game.getLogLine(3, 0), "p3l0");
    EXPECT_EQ(game.getLogLine(27, 1), "p27l1");
}

TEST(TextLogTest, RingWrapsAtExactlyTwentyEight) {
    AdvGame game;
    for (int page = 0; page < 27; ++page) writePage(game, page);
    EXPECT_EQ(game.getLogLine(0, 0), "p0l0");
    // Page 0 is lost as soon as the 28th page ends, not when the 29th writes its first line.
    writePage(game, 27);
    EXPECT_EQ(game.getLogSize(), 28);
    EXPECT_EQ(game.getLogLine(27, 0), "p27l0");
    EXPECT_EQ(game.getLogLine(0, 0), "");  // the current entry again, emptied
    game.storeTextLogLine(0, "new", true);
    EXPECT_EQ(game.getLogLine(0, 0), "new");
}

TEST(TextLogTest, NamePlateIsAnEntryOfItsOwnInBrackets) {
    AdvGame game;
    // The plate is stored and closed in one call, so the count is 1 without endTextLogPage and the
    // next page starts in entry 1.
    game.writeNamePlateLog(sjis("探偵"));
    EXPECT_EQ(game.getLogSize(), 1);
    EXPECT_EQ(game.getLogLine(0, 0), sjis("【探偵】"));
    EXPECT_EQ(game.getLogLine(0, 1), "");
    writePage(game, 1);
    EXPECT_EQ(game.getLogLine(1, 0), "p1l0");
    game.writeNamePlateLog("");  // an empty name writes nothing
    EXPECT_EQ(game.getLogSize(), 2);
}

TEST(TextLogTest, LinePastTheFifthIsDroppedWithOneLogLine) {
    testing_support::ScopedLogCapture log;
    AdvGame game;
    for (int l = 0; l < 6; ++l) game.storeTextLogLine(l, engine::joinText({"l", std::to_string(l)}), true);
    EXPECT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_EQ(game.getLogLine(0, 4), "l4");
    EXPECT_EQ(game.getLogLine(1, 0), "");  // nothing spilled into the next entry
}

TEST(TextLogTest, ResetEmptiesEverything) {
    AdvGame game;
    for (int page = 0; page < 5; ++page) writePage(game, page);
    game.storeTextLogLine(0, "x", true);
    game.resetTextLog();
    EXPECT_EQ(game.getLogSize(), 0);
    EXPECT_FALSE(game.isLogPending());
    for (int i = 0; i < AdvGame::kLogEntries * AdvGame::kLogLines; ++i) EXPECT_TRUE(game.getLogBuf()[i].empty()) << i;
}

TEST(TextLogTest, EntryIndexIsTheCountModuloTwentyEight) {
    // For -1 a plain % gives -1 in C++, an index before the buffer; the wanted entry is the last
    // one. 41 gives 41 - 28 = 13.
    const std::pair<int, int> cases[] = {{0, 0}, {27, 27}, {28, 0}, {41, 13}, {-1, 27}};
    for (auto [count, entry] : cases) EXPECT_EQ(AdvGame::logEntryIndex(count), entry) << count;
}

}  // namespace
