/*
 * Runs short scripts and checks what the presentation instructions leave behind: log lines, the
 * stage record, the phase they wait in and the number of operand bytes they consume. Most tests
 * load a source ending in END and then either call script_exec, to see the state at the point
 * where the interpreter stops, or step frames, so that waits and menus are served as in play. Log
 * lines are the main evidence. They show operands after decoding, so a wrong width or order of
 * reads appears as a wrong line or as a script fault.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using adv::GamePhase::CUTIN;
using adv::GamePhase::MAPSEL;
using adv::GamePhase::PFWAIT;
using adv::GamePhase::SAVE;
using adv::GamePhase::SCRIPT;
using adv::GamePhase::SELECT;
using adv::GamePhase::WAIT;

class AdvGamePresentationTest : public ScriptFixture {};

// One instruction with the exact lines it must log, without the closing END line.
struct LogCase {
    const char* source;
    std::vector<std::string> lines;
};

TEST_F(AdvGamePresentationTest, EachInstructionWritesItsLogLines) {
    // Some lines differ from their operands on purpose. SHAKE 120 is logged as -20 while 99 stays
    // 99, the three FLASH colours 255, 128, 0 are joined to 0xff8000, and save tags are padded to
    // five digits but menu numbers to four. The first operand of ANIM selects on, off or loop with
    // 0, 1 and 2. CUTIN 0 logs nothing, so its list is empty.
    const LogCase cases[] = {
        {"TEXT \"%%NM%%だ\"", {"# \"恭介だ\""}},
        {"TEXT2 \"abc\"", {"# @ \"abc\""}},
        {"PF2", {"# \\\\"}},
        {"MSGWIN -1", {"# MSGWIN ON"}},
        {"MSGWIN -2", {"# MSGWIN OFF"}},
        {"MSGWIN 7", {"# MSGWIN 7"}},
        {"NP \"探偵\"", {"# NP \"探偵\""}},
        {"NP \"\"", {"# NP OFF"}},
        {"BP \"\"", {"# BP OFF"}},
        {"BP \"b\"", {"# BP \"b\""}},
        {"DRB 5, 8, -10, 20", {"# DRB 5 8"}},
        {"ERB 3", {"# ERB 3"}},
        {"DRC 12, 1, 8", {"# DRC 12 1 8"}},
        {"ERC -1, 0", {"# ERC -1 0"}},
        {"ANIM 0, 51, 2", {"# ANIM ON 51 2"}},
        {"ANIM 2, 3, 0", {"# ANIM LOOP 3 0"}},
        {"ANIM 1, 3, 0", {"# ANIM OFF 3 0"}},
        {"GWAIT", {"# GWAIT"}},
        {"EXP 4, 2", {"# EXP 4 2"}},
        {"BI 1, 2, 30", {"# BI 1 2 30"}},
        {"BO 1, 2, 30", {"# BO 1 2 30"}},
        {"WI 0, 0, -1", {"# WI 0 0 -1"}},
        {"WO 3, 4, 5", {"# WO 3 4 5"}},
        {"MVB 1, -2, 60", {"# MVB 1 -2 60"}},
        {"SPOT 3, 100, 200, 1, 30", {"# SPOT 3 100 200 1 30"}},
        {"BGMON 4, 1", {"# BGM ON 4 1"}},
        {"BGMOFF 30", {"# BGM OFF"}},
        {"SEON 12, 1", {"# SE ON 12 1"}},
        {"SEOFF", {"# SE OFF"}},
        {"SHAKE 120, 3", {"# SHAKE -20 3"}},
        {"SHAKE 99, 0", {"# SHAKE 99 0"}},
        {"FLASH 3, 2, 255, 128, 0, 9", {"# FLASH 3 2 0xff8000 9"}},
        {"VIB 0, 4", {"# VIB ON 4"}},
        {"VIB 1, 4", {"# VIB OFF"}},
        {"EVENT 0", {"# EVENT 0"}},
        {"EVENT 1, 9, -1, 2, 3, 4", {"# EVENT 1", "  1: 9", "  2: -1", "  3: 2", "  4: 3", "  5: 4"}},
        {"ENDING", {"# ENDING"}},
        {"CUTIN 0", {}},
        {"BROWSE \"http://x\"", {"# BROWSE \"http://x\""}},
        {"SAVETAG 42", {"# #00042"}},
        {"SAVETAG 30000", {"# #30000"}},
        {"MENU 7", {"# MENU 0007"}},
    };
    for (const auto& c : cases) {
        load(std::string(c.source) + "\nEND");
        // The comparison below is exact, so each case relies on load starting with an empty log.
        game_->script_exec();
        // The interpreter's own lines; the controllers and services log beside them.
        std::vector<std::string> lines;
        for (const auto& line : log())
            if (line.rfind("# ", 0) == 0 || line.rfind("  ", 0) == 0) lines.push_back(line);
        // Stops before back() is called on an empty vector, which would be undefined behaviour.
        ASSERT_FALSE(lines.empty()) << c.source;
        EXPECT_EQ(lines.back(), "# END") << c.source;
        // END has been checked, and removing it leaves what the instruction itself wrote.
        lines.pop_back();
        EXPECT_EQ(lines, c.lines) << c.source;
    }
}

// A line too long for the window names the TEXT that shows it and counts lines from 1.
TEST_F(AdvGamePresentationTest, ALineTooLongNamesItsScriptOffset) {
    load("TEXT \"a\"\nTEXT \"" + std::string(52, 'b') + "\"\nPF\nEND\n");  // the second TEXT at 8 + 3
    frame();
    EXPECT_EQ(logStartingWith("MsgCtrl:"),
              (std::vector<std::string>{
                  "MsgCtrl: line 2 of the page (the text at script offset $0000000b) holds more than 50 bytes; 2 bytes dropped"}));
}

TEST_F(AdvGamePresentationTest, StageRecordFollowsTheInstructions) {
    // DRC takes picture, position and expression. EXP 3, 2 then replaces the expression at
    // position 2, which is why 3 is expected there and not the 0 from DRC.
    load("DRB 5, 0, 0, 0\nDRC 12, 2, 0\nEXP 3, 2\nBGMON 4, 0\nSEON 20, 1\nMSGWIN -1\nNP \"探偵\"\nEND");
    runToEnd();
    const auto& stage = game_->stage();
    EXPECT_EQ(stage.background, 5);
    EXPECT_EQ(stage.characterImages[2], 12);
    EXPECT_EQ(stage.characterExpressions[2], 3);
    EXPECT_EQ(stage.music, 4);
    EXPECT_EQ(stage.loopingSound, 20);
    EXPECT_EQ(stage.messageWindow, 1);
    EXPECT_EQ(stage.namePlate, "探偵");
    // ERC -1 empties the three positions at once, and SEON with a second operand of 0 is not
    // recorded as a looping sound. The record must drop what has ended, or a save made now would
    // bring it back.
    load("DRB 5, 0, 0, 0\nERB 0\nDRC 1, 0, 0\nDRC 2, 1, 0\nERC -1, 8\nBGMON 4, 0\nBGMOFF 0\nSEON 20, 0\nEND");
    runToEnd();
    EXPECT_EQ(game_->stage().background, 0);
    EXPECT_EQ(game_->stage().characterImages, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(game_->stage().music, 0);
    EXPECT_EQ(game_->stage().loopingSound, 0);
}

TEST_F(AdvGamePresentationTest, PortraitPositionsOutsideTheSlotsAreIgnored) {
    // The position is the second operand of DRC and EXP but the first of ERC. The bad values lie
    // on both sides of 0..2; unlike in ERC, -1 has no special meaning in EXP.
    load("DRC 5, 3, 0\nEXP 1, -1\nERC 7, 0\nEND");
    runToEnd();
    EXPECT_EQ(game_->stage().characterImages, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(logStartingWith("# DRC 5 3 0: position outside 0..2, ignored").size(), 1u);
    EXPECT_EQ(logStartingWith("# EXP 1 -1: position outside 0..2, ignored").size(), 1u);
    EXPECT_EQ(logStartingWith("# ERC 7 0: position outside 0..2, ignored").size(), 1u);
}

struct PhaseCase {
    const char* source;
    int phase;
};

TEST_F(AdvGamePresentationTest, WaitingInstructionsStopTheLoop) {
    const PhaseCase cases[] = {
        {"PF", PFWAIT}, {"CUTIN 12", CUTIN}, {"CLUE 3", WAIT}, {"SAVE", SAVE}, {"SELECT_EXEC", SELECT},
        {"MAPSEL_EXEC", MAPSEL},
    };
    for (const auto& c : cases) {
        // The previous case ended with F[0] at 1, which would make the check for 0 below fail.
        game_->clearUFlag();
        load(std::string(c.source) + "\nSET F[0], 1\nEND");
        // One call runs until the instruction changes the phase; the SET behind it must not have
        // run yet.
        game_->script_exec();
        EXPECT_EQ(game_->getGamePhase(), c.phase) << c.source;
        EXPECT_EQ(flag(0), 0) << c.source;
        runToEnd();
        EXPECT_EQ(flag(0), 1) << c.source << ": the script goes on once the wait is served";
    }
}

TEST_F(AdvGamePresentationTest, ClueIsAOneFramePause) {
    load("CLUE 3\nEND");
    game_->script_exec();
    EXPECT_EQ(game_->getWaitCounter(), 1);
    EXPECT_EQ(game_->getWaitMode(), 0);
    frame();
    EXPECT_TRUE(game_->isScriptEnd());
}

TEST_F(AdvGamePresentationTest, MenuHeadsReadMaxOfCountAndFourStrings) {
    // The second value is the offset just behind the head: 8 header bytes, the opcode, the count
    // byte and the strings. A one-letter string takes 2 bytes and an empty one 1. At least four
    // strings are read whatever the count says, even -3, so MAPSEL without operands still takes
    // four empty ones, and five given strings are read as five.
    const std::pair<const char*, int> cases[] = {
        {"SELECT #2, \"a\", \"b\", \"c\", \"d\"", 8 + 1 + 1 + 4 * 2},
        {"SELECT \"1\", \"2\", \"3\", \"4\", \"5\"", 8 + 1 + 1 + 5 * 2},
        {"SELECT2 #-3, \"a\", \"b\", \"c\", \"d\"", 8 + 1 + 1 + 4 * 2},
        {"MAPSEL", 8 + 1 + 1 + 4},
        {"SELECT3 \"q\"", 8 + 1 + 1 + 2 + 3},
    };
    for (const auto& [source, next] : cases) {
        load(std::string(source) + "\nNOP");
        game_->script_exec();
        // The head's operands are consumed, NOP runs, and the script runs off the end.
        char expected[64];
        // NOP sits at next, so the fault is reported one byte later. For the first source next is
        // 18, and the fault must be at 19, $00000013. If the head read too little, string bytes
        // would run as instructions and the address would differ.
        std::snprintf(expected, sizeof expected, "# script fault at $%08x: execution runs past the end", next + 1);
        EXPECT_EQ(logStartingWith(expected).size(), 1u) << source;
    }
}

TEST_F(AdvGamePresentationTest, ItemsAddTheirTargetOnlyWhenTheConditionHolds) {
    load("    SELECT \"どうする\"\n"
         "    SELECT_SET 0, first, 0, \"見ない\"\n"
         "    SELECT_SET F[0] == 0, second, 1, \"見る\"\n"
         "    SELECT_EXEC\n"
         "first: SET F[1], 1\n"
         "    END\n"
         "second: SET F[1], 2\n"
         "    END\n");
    frame();
    EXPECT_EQ(game_->getGamePhase(), SELECT);
    // The first item has the condition 0 and is dropped, so the second label becomes item 0, the
    // one chosen below.
    EXPECT_EQ(game_->commandMenu().getItemCount(), 1);
    EXPECT_EQ(logStartingWith("# SELECT"),
              (std::vector<std::string>{"# SELECT ...", "# SELECT_SET \"見る\"", "# SELECT_EXEC"}));
    frame(30);  // the menu opens
    game_->commandMenu().updateFocus(0);
    game_->commandMenu().decide();
    // The jump comes some frames after the decision; the limit of 60 keeps a stuck menu from
    // hanging the test.
    for (int i = 0; i < 60 && game_->getGamePhase() == SELECT; ++i) frame();
    EXPECT_EQ(game_->getGamePhase(), SCRIPT);
    runToEnd();
    EXPECT_EQ(flag(1), 2);
}

TEST_F(AdvGamePresentationTest, QuestionAnswersLogEachLine) {
    // An answer may have several strings and logs one line for each. MAPSEL_SET between them keeps
    // its own log name.
    load("    SELECT3 \"問\"\n"
         "    SELECT3_SET 1, a, 9, \"l1\", \"l2\"\n"
         "    MAPSEL_SET 1, a, 3, 0, \"駅\"\n"
         "    SELECT3_EXEC\n"
         "a:  END\n");
    frame();
    EXPECT_EQ(logStartingWith("# SELECT3"),
              (std::vector<std::string>{"# SELECT3 ...", "# SELECT3_SET \"l1\"", "# SELECT3_SET \"l2\"",
                                        "# SELECT3_EXEC"}));
    EXPECT_EQ(logStartingWith("# MAPSEL_SET"), (std::vector<std::string>{"# MAPSEL_SET \"駅\""}));
    frame(60);
    EXPECT_EQ(game_->getGamePhase(), adv::GamePhase::SELECT3) << "the question waits for an answer";
}

TEST_F(AdvGamePresentationTest, ItemWithAFalseConditionReadsOnlyItsContinuation) {
    // The bytes after the continuation are garbage: a false condition never reads them.
    load("    PUSH0\n"
         "    .byte 113\n"
         "    .byte 16, 0, 0, 0\n"   // continuation: 16
         "    .byte 0xff, 0xff\n"    // would be a truncated target
         "    SET F[0], 5\n"         // at 16
         "    END\n");
    runToEnd();
    EXPECT_EQ(flag(0), 5);
    EXPECT_TRUE(logStartingWith("# SELECT_SET").empty());
    EXPECT_TRUE(logStartingWith("# script fault").empty());
}

}  // namespace
