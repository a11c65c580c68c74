/*
 * Runs short scripts through the interpreter and checks the flags, wait counters, phases and exact
 * log lines they leave. A test loads source text, plays it with runToEnd or frame by frame where
 * timing matters, and then reads the game's state. Log order is part of what is checked: an
 * instruction logs as it executes, while a phase change is logged at the end of the frame. Tests
 * that fix the random seed or the clock put them back on leaving, since both are shared with other
 * tests.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "support/ScopedState.h"

namespace {

using adv::GamePhase::END;
using adv::GamePhase::SCRIPT;
using adv::GamePhase::WAIT;

class AdvGameInterpreterTest : public ScriptFixture {};

TEST_F(AdvGameInterpreterTest, SetStoresTheValueAndLogsIt) {
    load("SET F[5], 7 - 2\nEND");
    runToEnd();
    EXPECT_EQ(flag(5), 5);
    EXPECT_EQ(log(), (std::vector<std::string>{"# SET F5 5", "# END", "## phase: SCRIPT ⇒ END"}));
}

TEST_F(AdvGameInterpreterTest, AddOnSystemFlagsLogsTheValueAdded) {
    load("SET SF[10], 6\nADD SF[10], 4\nEND");
    runToEnd();
    EXPECT_EQ(game_->getSystemFlag(10), 10);
    EXPECT_EQ(logStartingWith("# ADD"), (std::vector<std::string>{"# ADD SF10 4"}));
}

// The largest 32-bit value plus 1 must become the smallest one, so the addition has to wrap rather
// than saturate.
TEST_F(AdvGameInterpreterTest, AddWrapsAround) {
    load("SET F[1], 2147483647\nADD F[1], 1\nEND");
    runToEnd();
    EXPECT_EQ(flag(1), INT32_MIN);
}

// PF writes are logged and K2 writes are not, and neither may reach the user flags of the same
// index. The empty stack at the end matters because a value left behind would be popped by a later
// instruction.
TEST_F(AdvGameInterpreterTest, FlagKindsOtherThanUserAndSystem) {
    load("SET PF[3], 9\nSET K2[4], 5\nADD PF[1], 2\nEND");
    runToEnd();
    EXPECT_EQ(logStartingWith("# SET"), (std::vector<std::string>{"# SET PF3 9"}));
    EXPECT_EQ(logStartingWith("# ADD"), (std::vector<std::string>{"# ADD PF1 2"}));
    EXPECT_EQ(flag(3), 0);
    EXPECT_EQ(flag(4), 0);
    EXPECT_EQ(game_->expressionStack().size(), 0) << "kind 2 still pops its value";
}

// Any non-zero condition counts as true, negative ones too: 3 and -1 run the next line and give 1,
// while 0 jumps to the label and gives 2.
TEST_F(AdvGameInterpreterTest, IfFallsThroughOnNonZeroAndJumpsOnZero) {
    const std::pair<int, int> cases[] = {{3, 1}, {-1, 1}, {0, 2}};
    for (auto [condition, expected] : cases) {
        load("IF " + std::to_string(condition) + ", else\nSET F[0], 1\nEND\nelse: SET F[0], 2\nEND");
        runToEnd();
        EXPECT_EQ(flag(0), expected) << condition;
        EXPECT_TRUE(logStartingWith("# IF").empty());
    }
}

TEST_F(AdvGameInterpreterTest, GotoJumpsAndLogsTheAddress) {
    load("GOTO there\nSET F[0], 1\nthere: END");
    runToEnd();
    EXPECT_EQ(flag(0), 0);
    // The code starts at 8. GOTO takes five bytes and the SET nine, so END lies at 8 + 5 + 9 = 22,
    // which is $16.
    EXPECT_EQ(log().front(), "# GOTO $00000016");
}

TEST_F(AdvGameInterpreterTest, NestedCallsReturnInOrder) {
    load("    CALL a\n"
         "    ADD F[0], 1000\n"
         "    END\n"
         "a:  ADD F[0], 1\n"
         "    CALL b\n"
         "    SET F[0], F[0] * 10\n"
         "    RET\n"
         "b:  ADD F[0], 2\n"
         "    RET\n");
    runToEnd();
    EXPECT_EQ(flag(0), 1030);  // ((0 + 1 + 2) * 10) + 1000
    EXPECT_EQ(logStartingWith("# RET").size(), 2u);
    EXPECT_EQ(game_->callStack().size(), 0);
}

// Tag 30000 marks the routine whose call counts as smoking. CALL fills addresses 8 to 12 and END
// is at 13, which puts the routine at 14. Its WAIT holds the script inside the routine, so the
// state can be seen after one frame, before RET clears it.
TEST_F(AdvGameInterpreterTest, CallToTheSmokeAddressStartsSmokingAndRetEndsIt) {
    load(".tag 30000, smoke\n"
         "    CALL smoke\n"
         "    END\n"
         "smoke:\n"
         "    WAIT 1, 0\n"
         "    RET\n");
    frame();
    EXPECT_TRUE(game_->isSmoking());
    EXPECT_EQ(game_->getSmokeAddress(), 14);
    runToEnd();
    EXPECT_FALSE(game_->isSmoking());
}

TEST_F(AdvGameInterpreterTest, CallSystemPtrReturnsToTheCaller) {
    load("NOP\nEND\nsub: SET F[1], 5\nRET");
    // NOP is at 8, END at 9 and the routine at 10. The call must store 9 as its return address, so
    // after RET the END there runs and leaves the counter at 10.
    game_->setProgramCounter(9);  // END
    game_->callSystemPtr(10);
    EXPECT_EQ(log().back(), "# CALL $0000000a");
    runToEnd();
    EXPECT_EQ(flag(1), 5);
    EXPECT_EQ(game_->getProgramCounter(), 10);
}

struct WaitCase {
    int time, mode;
    int expectedCounter, expectedMode;
    const char* logLine;
};

// The counter is twice the time given, as in 10 giving 20. A wait of 0 in mode 0 is turned into
// mode 3, and the log shows the changed mode; 0 in mode 1 stays as it is.
TEST_F(AdvGameInterpreterTest, WaitSetsCounterModeAndPhase) {
    const WaitCase cases[] = {
        {0, 0, 0, 3, "# WAIT 0 3"},   {10, 0, 20, 0, "# WAIT 10 0"}, {0, 1, 0, 1, "# WAIT 0 1"},
        {255, 2, 510, 2, "# WAIT 255 2"}, {200, -1, 400, -1, "# WAIT 200 -1"},
    };
    for (const auto& c : cases) {
        load("WAIT " + std::to_string(c.time) + ", " + std::to_string(c.mode) + "\nEND");
        // Runs the interpreter without a whole frame, so the counter is seen before anything
        // counts it down and the WAIT line is still the last in the log.
        game_->script_exec();
        EXPECT_EQ(game_->getGamePhase(), WAIT);
        EXPECT_EQ(game_->getWaitCounter(), c.expectedCounter);
        EXPECT_EQ(game_->getWaitMode(), c.expectedMode);
        EXPECT_EQ(log().back(), c.logLine);
    }
}

// The frame that executes WAIT is not counted, so 10 units take exactly 20 further frames. The
// limit of 100 keeps a wait that never ends from hanging the test.
TEST_F(AdvGameInterpreterTest, TimedWaitEndsAfterTwiceItsTimeInFrames) {
    load("WAIT 10, 0\nEND");
    frame();  // runs WAIT
    int frames = 0;
    while (game_->getGamePhase() == WAIT && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 20);
}

// The counter runs for 20 frames. The tap at frame 5 falls inside that time and must be neither
// obeyed nor remembered, or the wait would end at frame 20; the tap at 25 ends it.
TEST_F(AdvGameInterpreterTest, TapWaitEndsOnlyAtANewTapAfterTheCounter) {
    load("WAIT 10, 2\nEND");
    frame();
    for (int i = 1; i <= 30; ++i) {
        if (i == 5 || i == 25) game_->touchBegan();
        frame();
        if (i < 25) {
            EXPECT_EQ(game_->getGamePhase(), WAIT) << i;
        }
    }
    EXPECT_NE(game_->getGamePhase(), WAIT);
}

// An undefined opcode is skipped as a single byte without operands, so the END right behind it
// still executes.
TEST_F(AdvGameInterpreterTest, UndefinedOpcodeIsLoggedAndTheNextByteExecutes) {
    load(".byte 3, 69");  // undefined, then END
    runToEnd();
    EXPECT_EQ(log(), (std::vector<std::string>{"# 不明なコード: $03", "# END", "## phase: SCRIPT ⇒ END"}));
}

TEST_F(AdvGameInterpreterTest, NopAndTheSecondEndOpcode) {
    load("NOP\nNOP\nEND2");
    runToEnd();
    EXPECT_EQ(log().front(), "# END");
    EXPECT_TRUE(game_->isScriptEnd());
}

// The phase is compared once per frame. A wait that ends and is followed by another within the
// same frame is WAIT at both ends, so it leaves no phase line.
TEST_F(AdvGameInterpreterTest, PhaseChangesAreLoggedAtTheEndOfTheFrame) {
    load("WAIT 1, 0\nWAIT 1, 0\nEND");
    frame();
    EXPECT_EQ(log().back(), "## phase: SCRIPT ⇒ WAIT");
    engine::Log::clearCaptured();
    frame();  // counter 2 -> 1
    frame();  // the wait ends and the next WAIT starts in the same frame: no phase line
    EXPECT_EQ(log(), (std::vector<std::string>{"# WAIT 1 0"}));
    engine::Log::clearCaptured();
    frame();
    frame();  // the second wait ends and END runs
    EXPECT_EQ(log(), (std::vector<std::string>{"# END", "## phase: WAIT ⇒ END"}));
}

TEST_F(AdvGameInterpreterTest, RandomStaysWithinItsBound) {
    testing_support::ScopeExit unseeded([] { engine::Random::clearSeed(); });
    engine::Random::setSeed(99);
    // The bound itself is included, so 5 allows 0 to 5. The ranges agree with a remainder by bound
    // + 1: -3 gives a divisor of -2 and thus 0 or 1, while -1 would give a divisor of 0 and must
    // yield 0 instead.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {0, {0, 0}}, {-1, {0, 0}}, {5, {0, 5}}, {2147483647, {0, 2147483647}}, {-3, {0, 1}}};
    for (const auto& [bound, range] : cases) {
        for (int i = 0; i < 50; ++i) {
            load("SET F[0], random(" + std::to_string(bound) + ")\nEND");
            runToEnd();
            EXPECT_GE(flag(0), range.first) << bound;
            EXPECT_LE(flag(0), range.second) << bound;
        }
    }
}

TEST_F(AdvGameInterpreterTest, CalendarReadsTheEngineClock) {
    testing_support::ScopeExit backToTheSystemClock([] { engine::Clock::useSystem(); });
    ASSERT_TRUE(engine::Clock::setFixedLocal("2016-03-04 05:06:07"));
    // The date is a Friday, which must read as 5. The selectors -1 and 8 lie outside the known
    // ones and give -1.
    const std::pair<const char*, int> cases[] = {
        {"year", 2016}, {"month", 3}, {"day", 4}, {"weekday", 5}, {"hour", 5}, {"minute", 6}, {"second", 7},
        {"-1", -1},     {"8", -1},
    };
    for (const auto& [selector, expected] : cases) {
        load(std::string("SET F[0], calendar(") + selector + ")\nEND");
        runToEnd();
        EXPECT_EQ(flag(0), expected) << selector;
    }
    auto fixed = engine::Clock::parseLocal("2016-03-04 05:06:07");
    ASSERT_TRUE(fixed);
    // Selector 7 gives the clock's value times ten, reduced to 32 bits and read as signed, so it
    // may be negative.
    EXPECT_EQ(game_->getCalendar(7), static_cast<std::int32_t>(static_cast<std::uint32_t>(*fixed * 10)));
}

// Uses the last index of each array, so a clear that stops one short is noticed, and checks that
// clearing the user flags leaves the system flags alone.
TEST_F(AdvGameInterpreterTest, ClearingFlags) {
    load("SET F[255], 1\nSET SF[99], 2\nEND");
    runToEnd();
    game_->clearUFlag();
    EXPECT_EQ(flag(255), 0);
    EXPECT_EQ(game_->getSystemFlag(99), 2);
    game_->clearSFlag();
    EXPECT_EQ(game_->getSystemFlag(99), 0);
}

}  // namespace
