// What a damaged or runaway script does: one log line and a clean stop (or a
// pause), never a read or write outside the data, flags or stacks.
#include <gtest/gtest.h>

#include <random>

#include "ScriptFixture.h"
#include "adv/OpcodeTable.h"

namespace {

using adv::GamePhase::END;
using adv::GamePhase::SCRIPT;

class AdvGameGuardTest : public ScriptFixture {};

struct StopCase {
    const char* name;
    std::vector<unsigned char> code;  // after the 8-byte header of an empty table
    const char* logLine;
};

// Bytes 0 to 3, the number of table entries, stay 0, and bytes 4 to 7 hold the table's offset, 8,
// low byte first. The code therefore starts at address 8, and the addresses and file sizes in the
// expected lines count from there.
std::vector<unsigned char> withHeader(const std::vector<unsigned char>& code) {
    std::vector<unsigned char> bytes(8 + code.size(), 0);
    bytes[4] = 8;
    std::copy(code.begin(), code.end(), bytes.begin() + 8);
    return bytes;
}

// Covers operands cut short, execution past the last byte and targets outside the code. In "branch
// outside" the byte 133 lies at $08 and opcode 64 at $09; its operand 0, 1, 0, 0 reads as $100,
// beyond the 8 + 6 = 14 bytes of the file. "Running off the end" names no opcode because nothing
// can be fetched at $09 in a file of 9 bytes.
TEST_F(AdvGameGuardTest, FaultsStopTheScriptWithOneLine) {
    const StopCase cases[] = {
        {"truncated GOTO", {65, 0x10, 0},
         "# script fault at $00000008 (opcode $41): operands run past the end of \"fixture.bin\" (11 bytes); the script ends"},
        {"truncated string", {16, 5, 'a'},
         "# script fault at $00000008 (opcode $10): operands run past the end of \"fixture.bin\" (11 bytes); the script ends"},
        {"truncated caption", {112, 1, 1, 'a', 0, 0},
         "# script fault at $00000008 (opcode $70): operands run past the end of \"fixture.bin\" (14 bytes); the script ends"},
        {"running off the end", {0},
         "# script fault at $00000009: execution runs past the end of \"fixture.bin\" (9 bytes); the script ends"},
        {"jump past the end", {65, 0xFF, 0xFF, 0xFF, 0x7F},
         "# script fault at $00000008 (opcode $41): target $7fffffff lies outside \"fixture.bin\" (13 bytes); the script ends"},
        {"jump into the header", {65, 4, 0, 0, 0},
         "# script fault at $00000008 (opcode $41): target $00000004 lies outside \"fixture.bin\" (13 bytes); the script ends"},
        {"negative call", {66, 0xFF, 0xFF, 0xFF, 0xFF},
         "# script fault at $00000008 (opcode $42): target $ffffffff lies outside \"fixture.bin\" (13 bytes); the script ends"},
        {"branch outside", {133, 64, 0, 1, 0, 0},
         "# script fault at $00000009 (opcode $40): target $00000100 lies outside \"fixture.bin\" (14 bytes); the script ends"},
        {"item continuation outside", {134, 113, 0, 1, 0, 0, 8, 0, 0, 0, 0, 0},
         "# script fault at $00000009 (opcode $71): target $00000100 lies outside \"fixture.bin\" (20 bytes); the script ends"},
    };
    for (const auto& c : cases) {
        // Loading also clears the captured log, which is why one fault line is expected per case
        // and not a growing total.
        loadBytes(withHeader(c.code));
        frame();
        EXPECT_EQ(game_->getGamePhase(), END) << c.name;
        auto faults = logStartingWith("# script fault");
        ASSERT_EQ(faults.size(), 1u) << c.name;
        EXPECT_EQ(faults[0], c.logLine) << c.name;
        // A further frame must not run the faulty instruction again, so the number of fault lines
        // stays at one.
        frame();
        EXPECT_EQ(logStartingWith("# script fault").size(), 1u) << c.name << ": stays stopped";
    }
}

// RET finds no return address to go to, so the script ends with a log line instead of continuing
// at an arbitrary place.
TEST_F(AdvGameGuardTest, ReturnWithAnEmptyCallStackStops) {
    load("RET");
    frame();
    EXPECT_EQ(game_->getGamePhase(), END);
    EXPECT_EQ(logStartingWith("# script fault: call stack empty").size(), 1u);
}

TEST_F(AdvGameGuardTest, MissingOrEmptyScriptEndsAtOnce) {
    loadBytes({});
    EXPECT_EQ(log().size(), 0u);  // the load line was cleared by the fixture
    // Calls the game directly, since the fixture's own loader would clear the line this test wants
    // to see.
    game_->prepareScript({}, "nothing.bin");
    EXPECT_EQ(log(), (std::vector<std::string>{"# script: \"nothing.bin\" is empty; the script ends"}));
    frame();
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(log().size(), 2u);  // and the phase line
}

// The three bytes could pass for the start of an entry count of 5. Because the header is
// incomplete, the count must read as 0 and a tag lookup must give 0.
TEST_F(AdvGameGuardTest, HeaderShorterThanEightBytes) {
    loadBytes({5, 0, 0});
    EXPECT_EQ(game_->getSaveTagCount(), 0u);
    EXPECT_EQ(game_->getAddressBySaveTag(0), 0);
    frame();
    EXPECT_TRUE(game_->isScriptEnd());
}

// An index outside its array costs one log line and the script carries on. Writes are dropped and
// reads give 0, so the last SET stores 0 + 0 + 1 = 1. F[255] and SF[99], the last valid entries
// beside the bad indexes, must still be 0.
TEST_F(AdvGameGuardTest, FlagIndexesOutsideTheArrays) {
    load("SET F[256], 7\nSET SF[100], 7\nADD F[-1], 7\nSET F[0], F[300] + SF[-5] + 1\nEND");
    runToEnd();
    EXPECT_EQ(flag(0), 1);
    EXPECT_EQ(flag(255), 0);
    EXPECT_EQ(game_->getSystemFlag(99), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "# SET F256 7: flag index outside 0..255, not written ($0000000d)",
                         "# SET SF100 7: flag index outside 0..99, not written ($00000016)",
                         "# ADD F-1 7: flag index outside 0..255, not written ($0000001f)",
                         "# script fault at $00000023 (opcode $81): F300 is outside 0..255, read as 0",
                         "# script fault at $00000026 (opcode $82): SF-5 is outside 0..99, read as 0",
                         "# SET F0 1",
                         "# END",
                         "## phase: SCRIPT ⇒ END",
                     }));
}

TEST_F(AdvGameGuardTest, FullExpressionStackDropsAndEmptyGivesZero) {
    std::string source;
    for (int i = 1; i <= 33; ++i) source += "PUSH " + std::to_string(i) + "\n";
    source += "SET F[0], stack\n";  // the top is 32: the 33rd push was dropped
    // The first pop took 32, leaving 31 values for these 32 reads. They run from 31 down to 1, and
    // the last read finds the stack empty and stores 0.
    for (int i = 1; i <= 32; ++i) source += "SET F[1], stack\n";
    source += "END";
    load(source);
    runToEnd();
    EXPECT_EQ(flag(0), 32);
    EXPECT_EQ(flag(1), 0);
    EXPECT_EQ(logStartingWith("# script fault: expression stack full (32 entries), 33 dropped").size(), 1u);
    EXPECT_EQ(logStartingWith("# script fault: expression stack empty, pop gives 0").size(), 1u);
}

// F[0] counts the entries into the routine. It calls itself while F[0] is 1 to 17, which makes 17
// calls for a stack of 16. The seventeenth still jumps but loses its return address, so F[0]
// reaches 18 with one overflow line. END then leaves without returning, and all 16 stored
// addresses remain.
TEST_F(AdvGameGuardTest, CallStackOverflowDropsTheReturnAddress) {
    load("    SET F[0], 0\n"
         "deeper:\n"
         "    ADD F[0], 1\n"
         "    IF F[0] < 18, out\n"
         "    CALL deeper\n"
         "out: END\n");
    runToEnd();
    EXPECT_EQ(flag(0), 18);
    EXPECT_EQ(logStartingWith("# script fault: call stack full").size(), 1u);
    EXPECT_EQ(game_->callStack().size(), 16);
}

TEST_F(AdvGameGuardTest, LongStringLengthIsReadUnsigned) {
    // Opcode 16 is followed by a length byte. 200 would be -56 in a signed char, so this length
    // tells whether the byte is widened without its sign.
    std::vector<unsigned char> code = {16, 200};
    code.insert(code.end(), 200, 'x');
    // 69 is END. It is reached only if the string is skipped by exactly 200 bytes, so it also
    // checks where the program counter lands.
    code.push_back(69);
    loadBytes(withHeader(code));
    runToEnd();
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(log().front(), "# \"" + std::string(200, 'x') + "\"");
    EXPECT_EQ(logStartingWith("# script fault").size(), 0u);
}

// IF jumps when its condition is 0, so this loop never ends and never waits. After 100000
// instructions the frame is cut off with one line, but the phase stays SCRIPT and the place is
// kept: F[0] continues from its old value in the next frame, which logs the line again.
TEST_F(AdvGameGuardTest, RunawayLoopIsPausedEachFrameAndResumes) {
    load("    SET F[0], 0\n"
         "loop:\n"
         "    ADD F[0], 1\n"
         "    IF false, loop\n");
    frame();
    EXPECT_EQ(game_->getGamePhase(), SCRIPT);
    auto paused = logStartingWith("# script: 100000 instructions without a wait in one frame");
    ASSERT_EQ(paused.size(), 1u);
    int afterOne = flag(0);
    EXPECT_GT(afterOne, 0);
    frame();
    EXPECT_GT(flag(0), afterOne);
    EXPECT_EQ(logStartingWith("# script: 100000").size(), 2u);
}

TEST_F(AdvGameGuardTest, SaveTagTableOutsideTheFileIsNotRead) {
    // The header announces three entries from offset 9, but five bytes remain there, enough for
    // the first. That entry must still be found, while a lookup of another tag gives 0.
    loadBytes({3, 0, 0, 0, 9, 0, 0, 0, 69, 0, 42, 0, 0, 8});  // room for one of three entries
    EXPECT_EQ(game_->getAddressBySaveTag(42), 8);
    EXPECT_EQ(game_->getAddressBySaveTag(7), 0);
    EXPECT_EQ(logStartingWith("# script: save-tag table").size(), 1u);
    // Here the offset is $7fffffff in a file of 9 bytes, so no entry can be read and even tag 42
    // gives 0.
    loadBytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 69});
    EXPECT_EQ(game_->getAddressBySaveTag(42), 0);
}

// Damaged files of every shape: random code (mostly defined opcodes, so that
// operands, strings, menus and jumps all get decoded) behind headers whose
// table may lie anywhere. Whatever the bytes, the interpreter stays inside
// the data and its stacks, and either keeps to a valid place or stops. The
// sanitizer build turns any stray read into a failure here.
TEST_F(AdvGameGuardTest, RandomFilesNeverLeaveTheDataOrTheStacks) {
    // The fixed seed makes the same 2000 files on every run, so a failure can be repeated from the
    // file and frame numbers in its message.
    std::mt19937 random(20261223);
    auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    std::vector<unsigned char> defined;
    for (int code = 0; code < 256; ++code)
        if (adv::isDefined(static_cast<std::uint8_t>(code))) defined.push_back(static_cast<unsigned char>(code));
    for (int file = 0; file < 2000; ++file) {
        const std::uint32_t codeSize = below(160);
        std::vector<unsigned char> bytes(8 + codeSize);
        for (std::uint32_t i = 0; i < codeSize; ++i) {
            // Five bytes in ten are defined opcodes, three are small values and two are anything.
            // The small ones run from 0 to 8 + codeSize, which is the file's size, so as jump
            // targets they hit the header, the code and the first address past the end.
            const std::uint32_t kind = below(10);
            bytes[8 + i] = kind < 5   ? defined[below(static_cast<std::uint32_t>(defined.size()))]
                           : kind < 8 ? static_cast<unsigned char>(below(9 + codeSize))  // small values and targets
                                      : static_cast<unsigned char>(below(256));
        }
        // One time in four the count, and likewise the offset, is a full 32-bit number. Otherwise
        // the count is 0 to 3 and the offset runs from 0 to three bytes past the file's size,
        // which gives tables that are valid, cut short or just outside.
        const std::uint32_t count = below(4) == 0 ? random() : below(4);
        const std::uint32_t offset = below(4) == 0 ? random() : below(static_cast<std::uint32_t>(bytes.size()) + 4);
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(count >> (8 * i));
            bytes[static_cast<std::size_t>(4 + i)] = static_cast<unsigned char>(offset >> (8 * i));
        }
        loadBytes(bytes);
        // The result does not matter here; the lookup is made so that the random table is walked.
        game_->getAddressBySaveTag(static_cast<int>(below(65536)));
        for (int f = 0; f < 30; ++f) {
            // A touch in every second frame lets phases that wait for one move on, so more of the
            // random code is reached in 30 frames.
            if (f % 2 == 0) game_->touchBegan();
            frame();
            const int phase = game_->getGamePhase();
            ASSERT_TRUE(phase >= 0 && phase < adv::GamePhase::kCount) << "file " << file << " frame " << f;
            ASSERT_LE(game_->expressionStack().size(), 32);
            ASSERT_LE(game_->callStack().size(), 16);
            ASSERT_LE(game_->phaseStack().size(), 10);
            // A script that has ended may have stopped anywhere, so the place is checked only
            // while it still runs. A counter equal to the file's size is allowed: the fault is
            // raised when the next instruction would be fetched there.
            if (phase != END) {
                ASSERT_GE(game_->getProgramCounter(), AdvGame::kCodeStart) << "file " << file << " frame " << f;
                ASSERT_LE(game_->getProgramCounter(), static_cast<int>(bytes.size())) << "file " << file << " frame " << f;
            }
        }
        // Drops the captured lines after each file so that the log does not grow over the whole
        // run.
        engine::Log::clearCaptured();
    }
}

}  // namespace
