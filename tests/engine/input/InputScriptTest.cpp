/*
 * Checks how script text becomes events and how bad lines are reported. Lines with a known frame
 * go into events(), ordered by frame, while lines that depend on the game's waits go into
 * following() in file order. A malformed line is logged, counted and skipped without stopping the
 * rest. The fixture captures the log, so each test can check the messages as well as the events.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/RenderTestSupport.h"
#include "engine/base/Log.h"

using engine::InputEventKind;
using engine::InputScript;
using engine::Log;

namespace {

class InputScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::clearCaptured();
        // Capture is a setting of the whole process, so it is undone for the tests that run later.
        Log::toStderr();
    }
};

}  // namespace

TEST_F(InputScriptTest, WellFormedLines) {
    struct Case {
        const char* line;
        std::uint64_t frame;
        InputEventKind kind;
        // Scripts count y from the top, while events count it from the bottom of a 750 high
        // screen: 200 becomes 750 - 200 = 550.
        float x, yUp;
        const char* text;
    };
    // Only one space after "text" is a separator and the rest belongs to the text, whereas a shot
    // path is trimmed at both ends. In text, \n becomes a newline and a doubled backslash a single
    // one, but \t stays as two characters. Points on the far edge, 1334 and 750, are still
    // accepted.
    const Case cases[] = {
        {"1 tap 100 200", 1, InputEventKind::Tap, 100, 550, ""},
        {"  30   down 0 0  ", 30, InputEventKind::Down, 0, 750, ""},
        {"31 move 1334 750", 31, InputEventKind::Move, 1334, 0, ""},
        {"32 up 667.5 375.25", 32, InputEventKind::Up, 667.5f, 374.75f, ""},
        {"40 back", 40, InputEventKind::Back, 0, 0, ""},
        {"50 text 名前 です", 50, InputEventKind::Text, 0, 0, "名前 です"},
        {"51 text  two spaces", 51, InputEventKind::Text, 0, 0, " two spaces"},
        {"52 text a\\nb\\\\c\\t", 52, InputEventKind::Text, 0, 0, "a\nb\\c\\t"},
        {"60 shot out/title.png", 60, InputEventKind::Shot, 0, 0, "out/title.png"},
        {"61 shot  my shot.png ", 61, InputEventKind::Shot, 0, 0, "my shot.png"},
        {"99 quit\r", 99, InputEventKind::Quit, 0, 0, ""},
    };
    for (const Case& c : cases) {
        InputScript s = InputScript::parse(c.line, "t.txt");
        ASSERT_EQ(s.events().size(), 1u) << c.line;
        const auto& e = s.events()[0];
        EXPECT_EQ(e.frame, c.frame) << c.line;
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_FLOAT_EQ(e.point.x, c.x) << c.line;
        EXPECT_FLOAT_EQ(e.point.y, c.yUp) << c.line;
        EXPECT_EQ(e.text, c.text) << c.line;
    }
    // None of the good lines may cause a message.
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(InputScriptTest, MalformedLinesAreLoggedWithFileAndLineAndSkipped) {
    struct Case {
        const char* line;
        const char* words;
    };
    // Frames start at 1, and a number too large for the frame type is refused rather than wrapped.
    // Event names are case-sensitive. The x coordinate 1335 is one past the last one allowed, and
    // "nan" doesn't count as a number.
    const Case cases[] = {
        {"0 tap 1 1", "not a frame number"},
        {"-3 back", "not a frame number"},
        {"x tap 1 1", "not a frame number"},
        {"12", "event is missing"},
        {"5 tapp 1 1", "unknown event \"tapp\""},
        {"5 TAP 1 1", "unknown event"},
        {"5 tap 1", "two numbers"},
        {"5 tap 1 2 3", "tap takes two numbers X Y; too many given"},
        {"5 tap a b", "two numbers"},
        {"5 tap nan 1", "two numbers"},
        {"5 tap 1335 10", "point (1335, 10) is outside"},
        {"5 tap 2000 10", "point (2000, 10) is outside"},
        {"5 down 10.5 -1", "point (10.5, -1) is outside"},
        {"5 back now", "no arguments"},
        {"5 quit 1", "no arguments"},
        {"5 text", "needs an argument"},
        {"5 shot   ", "needs an argument"},
        {"99999999999999999999999 back", "not a frame number"},
        {"wait+x back", "is not \"wait\" or \"wait+N\""},
        {"wait3 back", "is not \"wait\" or \"wait+N\""},
        {"wait+-2 back", "is not \"wait\" or \"wait+N\""},
        {"+ back", "is not \"+N\""},
        {"+x back", "is not \"+N\""},
        {"wait", "event is missing"},
    };
    for (const Case& c : cases) {
        Log::clearCaptured();
        std::string text = std::string("# header\n\n1 back\n") + c.line + "\n2 quit";
        InputScript s = InputScript::parse(text, "play.txt");
        EXPECT_EQ(s.events().size(), 2u) << c.line << ": the good lines still play";
        EXPECT_EQ(s.malformedLines(), 1) << c.line;
        ASSERT_EQ(Log::captured().size(), 1u) << c.line;
        // Finding the text at position 0 means that the message begins with the file name and line
        // number.
        EXPECT_EQ(Log::captured()[0].rfind("play.txt:4: ", 0), 0u) << Log::captured()[0];
        EXPECT_NE(Log::captured()[0].find(c.words), std::string::npos) << Log::captured()[0];
    }
}

TEST_F(InputScriptTest, EventsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
    // Sorted, the frames are 2, 3, 5, 5, 5. The three events of frame 5 keep the order they have
    // in the file: up, tap, back.
    InputScript s = InputScript::parse("5 up 1 1\n2 down 1 1\n5 tap 2 2\n3 move 1 1\n5 back\n", "t");
    ASSERT_EQ(s.events().size(), 5u);
    EXPECT_EQ(s.lastFrame(), 5u);
    auto five = s.eventsFor(5);
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(five[0]->kind, InputEventKind::Up);
    EXPECT_EQ(five[1]->kind, InputEventKind::Tap);
    EXPECT_EQ(five[2]->kind, InputEventKind::Back);
    // Each event keeps its line number from the file, even after sorting has moved it.
    EXPECT_EQ(five[0]->line, 1);
    EXPECT_TRUE(s.eventsFor(4).empty());
    EXPECT_EQ(s.eventsFor(2).size(), 1u);
    EXPECT_EQ(InputScript::parse("", "t").lastFrame(), 0u);
}

// "wait[+N]" lines and the "+N" lines after them follow the game, in file
// order; a "+N" after a line with a frame is a frame itself.
TEST_F(InputScriptTest, LinesThatFollowTheGame) {
    // "+5" follows a line at frame 10 and is settled at once as 15. "+3" follows a wait line whose
    // frame isn't known yet, so it has to stay relative. "40 back" gives a fixed frame again, and
    // the "+0" after it is 40 too.
    InputScript s = InputScript::parse("10 tap 1 1\n+5 back\nwait tap 2 2\n+3 shot a.png\nwait+12 quit\n"
                                       "40 back\n+0 back\n",
                                       "t");
    ASSERT_EQ(s.events().size(), 4u);
    EXPECT_EQ(s.events()[1].frame, 15u) << "+5 after frame 10";
    EXPECT_EQ(s.events()[3].frame, 40u) << "+0 after frame 40";
    ASSERT_EQ(s.following().size(), 3u);
    const struct {
        engine::InputTiming timing;
        std::uint64_t offset;
        InputEventKind kind;
        int line;
    } expected[] = {
        {engine::InputTiming::Wait, 0, InputEventKind::Tap, 3},
        {engine::InputTiming::After, 3, InputEventKind::Shot, 4},
        {engine::InputTiming::Wait, 12, InputEventKind::Quit, 5},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.following()[i].timing, expected[i].timing) << i;
        EXPECT_EQ(s.following()[i].offset, expected[i].offset) << i;
        EXPECT_EQ(s.following()[i].kind, expected[i].kind) << i;
        EXPECT_EQ(s.following()[i].line, expected[i].line) << i;
    }
    EXPECT_EQ(s.malformedLines(), 0);
    // With no line before it, "+N" counts from 0. "+0" would therefore be frame 0, which isn't
    // valid, while "+2" is frame 2 even though the line above it was refused.
    InputScript first = InputScript::parse("+0 back\n+2 back\n", "t");
    EXPECT_EQ(first.malformedLines(), 1) << "no frame 0";
    ASSERT_EQ(first.events().size(), 1u);
    EXPECT_EQ(first.events()[0].frame, 2u);
}

TEST_F(InputScriptTest, LoadReadsFilesAndReportsMissingOnes) {
    std::string dir = rendertest::tempDir("InputScript.Load");
    std::ofstream(dir + "/play.txt") << "1 tap 10 10\n2 quit\n";
    auto s = InputScript::load(dir + "/play.txt");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->events().size(), 2u);
    // A missing file gives an empty result and a single message that names it, unlike a bad line,
    // which still yields a script.
    EXPECT_FALSE(InputScript::load(dir + "/missing.txt"));
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("missing.txt"), std::string::npos);
}

namespace {
// Joins all captured messages, so a check can search them together and print them when it fails.
std::string keyLog() {
    std::string text;
    for (const std::string& line : Log::captured()) text += line + "\n";
    return text;
}
}  // namespace

TEST_F(InputScriptTest, KeyLinesNameADesktopKeyAndCtrlIsHeldOrLetGo) {
    using engine::DesktopKey;
    struct Case {
        const char* line;
        bool ok;
        // Compared only when ok is true; in the refused rows the key and down values are
        // placeholders.
        DesktopKey key;
        bool down;
        const char* problem;  // in the log when not ok
    };
    // Ctrl is the one key here with a held state, so it must say "down" or "up". The others are
    // single presses, arrive with keyDown true and refuse such a word.
    const Case cases[] = {
        {"5 key enter", true, DesktopKey::Enter, true, ""},
        {"5 key wheel-up", true, DesktopKey::WheelUp, true, ""},
        {"5 key f12 ", true, DesktopKey::Screenshot, true, ""},
        {"5 key ctrl down", true, DesktopKey::SkipHold, true, ""},
        {"5 key ctrl up", true, DesktopKey::SkipHold, false, ""},
        {"5 key return", false, DesktopKey::Enter, true, "unknown key \"return\" (keys: enter, space,"},
        {"5 key", false, DesktopKey::Enter, true, "key needs an argument"},
        {"5 key ctrl", false, DesktopKey::Enter, true, "key ctrl needs \"down\" or \"up\""},
        {"5 key enter down", false, DesktopKey::Enter, true, "key enter is pressed, not held"},
        {"5 key ctrl down now", false, DesktopKey::Enter, true, "at most \"down\" or \"up\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Log::clearCaptured();
        InputScript s = InputScript::parse(c.line, "k.txt");
        ASSERT_EQ(s.events().size(), c.ok ? 1u : 0u);
        if (c.ok) {
            EXPECT_EQ(s.events()[0].kind, InputEventKind::Key);
            EXPECT_EQ(s.events()[0].key, c.key);
            EXPECT_EQ(s.events()[0].keyDown, c.down);
        } else {
            EXPECT_EQ(s.malformedLines(), 1);
            EXPECT_NE(keyLog().find(c.problem), std::string::npos) << keyLog();
        }
    }
}
