/*
 * Checks a message window that types a page of text character by character. Text goes in through
 * regist, which parses Shift_JIS bytes and % sequences into a byte, a colour entry and a wait for
 * each position; update, run once per frame by the fixture's timer, counts the waits down and
 * draws into labels that prepare made beforehand. So prepare comes first, then regist, then
 * frames. The tests look at both ends: the stored values right after parsing, and the labels or
 * pixels after a step.
 */
#include "stage/MsgCtrl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/MoCommonUtil.h"
#include "engine/RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/FontLookup.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/ui/StageFixture.h"

using engine::Color4B;
using engine::Label;

namespace {

// The parser works on Shift_JIS bytes, where a kana or kanji takes two positions. Plain ASCII
// texts are the same in both encodings and go to regist directly.
std::string sjis(const std::string& utf8) { return MoCommonUtil::utf8ToSjis(utf8); }

// The message window as the script engine prepares it, in a layer of the
// running scene; the window's per-frame update runs from a timer of the scene,
// so every step is one Director frame.
class MsgCtrlTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The stand-in font is announced once per run: not among the lines checked here.
        engine::FontLookup::resolve("fonts/Hannari.ttf");
        engine::Log::toCapture();
        engine::Log::clearCaptured();
        layer = engine::Layer::create();
        scene->addChild(layer);
        flags.fill(0);
        scene->schedule([this](float) { msg.update(0); }, 0, "msg");
    }
    void TearDown() override {
        // Capturing is a global setting of the log, so it is emptied and sent back to stderr for
        // the tests that follow.
        engine::Log::clearCaptured();
        engine::Log::toStderr();
        StageTest::TearDown();
    }
    // The defaults give 2 frames per character, a page of 5 lines by 48 columns with its top left
    // corner at (206, 212), z order 50, 40-point glyphs and no reduction for marked lines.
    void prepare(int speed = 128, int columns = 48, float reduced = 1.0f) {
        msg.prepare(flags.data(), columns, 5, 206, 212, 50, layer, "fonts/Hannari.ttf", 40, reduced, speed);
    }
    // Walks the largest possible grid, so getLabel returns null for positions beyond the prepared
    // columns and the check is needed. A double-byte character counts once, because the label of
    // its second byte stays hidden.
    int visibleLabels() const {
        int n = 0;
        for (int l = 0; l < MsgCtrl::kMaxLines; ++l)
            for (int p = 0; p < MsgCtrl::kMaxBytes; ++p)
                if (Label* label = msg.getLabel(l, p); label && label->isVisible()) ++n;
        return n;
    }
    /// Visible characters after each frame until typing ends (at most `limit` frames).
    std::vector<int> typeOut(int limit = 200) {
        // The first frame always runs, even if the page is no longer busy, because drawing waits
        // for an update. The limit ends the loop if typing never finishes.
        std::vector<int> seen;
        do {
            step();
            seen.push_back(visibleLabels());
        } while (msg.isBusy() && static_cast<int>(seen.size()) < limit);
        return seen;
    }
    std::vector<std::uint8_t> bytes(int line) const {
        std::vector<std::uint8_t> out;
        for (int p = 0; p < msg.getLineLength(line); ++p) out.push_back(msg.getByte(line, p));
        return out;
    }
    std::vector<int> waits(int line) const {
        std::vector<int> out;
        for (int p = 0; p < msg.getLineLength(line); ++p) out.push_back(msg.getWait(line, p));
        return out;
    }
    // Position is taken as the label's centre, so half the size leads to the edge. No scale is
    // applied here; the tests call top and left only on labels at scale 1.
    static float top(const Label* label) { return label->getPositionY() + label->getContentSize().height / 2; }
    static float left(const Label* label) { return label->getPositionX() - label->getContentSize().width / 2; }

    MsgCtrl msg;
    engine::Layer* layer = nullptr;
    // The window reads the flags through the pointer given to prepare, so a value written here
    // afterwards counts for lines parsed later.
    std::array<int, MsgCtrl::kFlagCount> flags{};
};

TEST_F(MsgCtrlTest, TextSpeedGivesFramesPerCharacter) {
    // The speeds sit on both sides of each change: 85 still gives 3 frames and 86 gives 2, 170
    // gives 2 and 171 gives 1. Only speed 0 gives 4.
    const std::pair<int, int> cases[] = {{0, 4}, {1, 3}, {85, 3}, {86, 2}, {128, 2}, {170, 2}, {171, 1}, {255, 1}};
    for (auto [speed, frames] : cases) EXPECT_EQ(MsgCtrl::defaultWait(speed), frames) << "speed " << speed;
}

TEST_F(MsgCtrlTest, PrepareCreatesOneHiddenLabelPerPositionInTheParent) {
    msg.prepare(flags.data(), 48, 5, 206, 212, 50, layer, "fonts/Hannari.ttf", 40, 1.0f, 128);
    EXPECT_EQ(layer->getChildrenCount(), 5u * 48u);
    for (Label* label : {msg.getLabel(0, 0), msg.getLabel(4, 47)}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), layer);
        EXPECT_EQ(label->getLocalZOrder(), 50);
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    }
    EXPECT_EQ(msg.getLabel(0, 48), nullptr);  // past the columns
    EXPECT_FALSE(msg.isBusy());
    EXPECT_EQ(msg.getLines(), 0);
}

struct TypingCase {
    const char* name;
    std::vector<std::string> lines;  // UTF-8, registered in order
    int speed;
    // The length matters too: there is one entry for each frame until typing ends, so a page that
    // takes a frame too many fails.
    std::vector<int> visible;  // characters shown after each frame
};

class MsgCtrlTyping : public MsgCtrlTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(MsgCtrlTyping, ShowsCharactersFrameByFrame) {
    prepare(GetParam().speed);
    // All lines are registered before the first frame, so the later ones queue behind the first.
    for (const std::string& line : GetParam().lines) msg.regist(sjis(line));
    EXPECT_EQ(typeOut(), GetParam().visible);
    EXPECT_FALSE(msg.isBusy());
}

// A character appears on the frame that uses up its wait: at speed 128 the wait is 2, so A shows
// on frame 2 and B on frame 4. A wait of 0 adds no frame: in "AB%WCD" the waits are 2, 2, 0, 0, so
// frame 4 shows B, C and D together and the count jumps from 1 to 4. In the last case A waits 4
// frames, while B on the next line is back at the default 1 and shows on frame 5.
INSTANTIATE_TEST_SUITE_P(
    Page, MsgCtrlTyping,
    ::testing::Values(
        TypingCase{"Speed255OneFramePerCharacter", {"ABCD"}, 255, {1, 2, 3, 4}},
        TypingCase{"Speed128TwoFrames", {"ABCD"}, 128, {0, 1, 1, 2, 2, 3, 3, 4}},
        TypingCase{"Speed0FourFrames", {"ABC"}, 0, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}},
        TypingCase{"DoubleByteCharactersCountOnce", {"あいう"}, 255, {1, 2, 3}},
        TypingCase{"Wait12AfterEachCharacter", {"%W12AB"}, 255,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        TypingCase{"WaitChangesMidLine", {"AB%W3CD"}, 255, {1, 2, 2, 2, 3, 3, 3, 4}},
        TypingCase{"WaitZeroShowsTheRestWithThePrevious", {"A%W0BC"}, 255, {3}},
        TypingCase{"WaitWithoutDigitsIsZero", {"AB%WCD"}, 128, {0, 1, 1, 4}},
        TypingCase{"LineRegisteredWhileTypingComesAfter", {"AB", "CD"}, 255, {1, 2, 3, 4}},
        TypingCase{"EmptyLineBetweenIsSkipped", {"A", "", "B"}, 255, {1, 2}},
        TypingCase{"DefaultWaitIsPerLine", {"%W4A", "B"}, 255, {0, 0, 0, 1, 2}}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(MsgCtrlTest, LineWhoseWaitsAreAllZeroIsShownAtOnce) {
    prepare(128);
    msg.regist("%W0abc");
    // With nothing to wait for, regist itself completes the line and moves on to the next, before
    // any frame has run. The labels still need one update to show it.
    EXPECT_FALSE(msg.isBusy());
    EXPECT_EQ(msg.getCurLine(), 1);
    step();
    EXPECT_EQ(visibleLabels(), 3);
}

TEST_F(MsgCtrlTest, StaysBusyUntilTheLastRegisteredLineIsComplete) {
    prepare(255);
    msg.regist("AB");
    step();
    msg.regist("CD");  // while the first line is still typing
    EXPECT_TRUE(msg.isBusy());
    step(2);
    EXPECT_TRUE(msg.isBusy());
    EXPECT_EQ(msg.getCurLine(), 1);
    step();
    EXPECT_FALSE(msg.isBusy());
    EXPECT_EQ(msg.getCurLine(), 2);
}

TEST_F(MsgCtrlTest, CancelShowsEveryLineInFullAtTheNextFrame) {
    prepare(0);
    msg.regist(sjis("一行目です"));
    msg.regist(sjis("二行目"));
    // At 4 frames per character, five frames show one character, with the second due on frame 8.
    step(5);
    EXPECT_EQ(visibleLabels(), 1);
    msg.cancel();
    EXPECT_FALSE(msg.isBusy());
    EXPECT_EQ(msg.getCurLine(), 2);
    EXPECT_EQ(visibleLabels(), 1);  // drawn by the next update
    step();
    // Five characters of the first line and three of the second. The last one sits at label 4,
    // because it starts at byte 4 of its line.
    EXPECT_EQ(visibleLabels(), 8);
    EXPECT_EQ(msg.getLabel(1, 4)->getString(), "目");
}

TEST_F(MsgCtrlTest, ClearHidesThePageAndTheNextPageTypesFromTheTop) {
    prepare(255);
    msg.regist("ABC");
    msg.regist("DEF");
    msg.cancel();
    step();
    ASSERT_EQ(visibleLabels(), 6);
    msg.clear();
    // Unlike cancel, clear acts on the labels at once; no step is needed between the two.
    EXPECT_EQ(visibleLabels(), 0);
    EXPECT_EQ(msg.getLines(), 0);
    EXPECT_FALSE(msg.isBusy());
    msg.regist("XY");
    EXPECT_EQ(typeOut(), (std::vector<int>{1, 2}));
    EXPECT_EQ(msg.getLabel(0, 0)->getString(), "X");
    EXPECT_FLOAT_EQ(top(msg.getLabel(0, 0)), 212);
    EXPECT_EQ(layer->getChildrenCount(), 5u * 48u);  // the same labels, page after page
}

TEST_F(MsgCtrlTest, EachLineSitsBelowThePreviousByItsHeightAndTwentyPoints) {
    prepare(255);
    msg.regist("A");
    msg.regist("B");
    msg.regist("%+C");  // reduced scale 1.0: the mark changes nothing visible
    msg.regist("D");
    msg.cancel();
    step();
    EXPECT_FLOAT_EQ(left(msg.getLabel(0, 0)), 206);
    EXPECT_FLOAT_EQ(top(msg.getLabel(0, 0)), 212);
    // A full line is 40 points high, plus a gap of 20, so each line starts 60 lower than the one
    // before.
    EXPECT_FLOAT_EQ(top(msg.getLabel(1, 0)), 212 - 60);
    EXPECT_FLOAT_EQ(top(msg.getLabel(2, 0)), 212 - 120);
    EXPECT_FLOAT_EQ(top(msg.getLabel(3, 0)), 212 - 180);
    EXPECT_FLOAT_EQ(msg.getLabel(2, 0)->getScale(), 1.0f);
}

TEST_F(MsgCtrlTest, ReducedLineIsScaledAndMovesTheNextLineByItsHeight) {
    prepare(255, 48, 0.5f);
    msg.regist("%+AB");
    msg.regist("C");
    msg.cancel();
    step();
    EXPECT_TRUE(msg.isReduced(0));
    EXPECT_FLOAT_EQ(msg.getLabel(0, 0)->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(msg.getLabel(1, 0)->getScale(), 1.0f);
    // The marked line is 40 * 0.5 = 20 points high, and the gap of 20 is not reduced, so the next
    // line starts 40 lower rather than 60.
    EXPECT_FLOAT_EQ(top(msg.getLabel(1, 0)), 212 - (20 + 20));
    // drawText returns the height of the line it drew, without the gap: 20 for the reduced line,
    // 40 for a full one.
    EXPECT_EQ(msg.drawText(0, 0, 0, 2), 20);
    EXPECT_EQ(msg.drawText(1, 0, 0, 1), 40);
}

TEST_F(MsgCtrlTest, CharactersFollowEachOtherByTheirWidthAndOneMoreForHalfWidth) {
    prepare(255);
    msg.regist(sjis("AB漢字"));
    msg.cancel();
    step();
    const Label* a = msg.getLabel(0, 0);
    const Label* b = msg.getLabel(0, 1);
    const Label* kan = msg.getLabel(0, 2);
    const Label* ji = msg.getLabel(0, 4);
    // Each position is cut to a whole point before the extra one is added. The extra point depends
    // on the character to the left: the kanji after B gets it, the kanji after another kanji does
    // not.
    EXPECT_FLOAT_EQ(left(b), static_cast<float>(static_cast<int>(206 + a->getContentSize().width) + 1));
    EXPECT_FLOAT_EQ(left(kan), static_cast<float>(static_cast<int>(left(b) + b->getContentSize().width) + 1));
    EXPECT_FLOAT_EQ(left(ji), static_cast<float>(static_cast<int>(left(kan) + kan->getContentSize().width)));
    EXPECT_FALSE(msg.getLabel(0, 3)->isVisible());  // the second byte of a character has no glyph
    EXPECT_EQ(kan->getString(), "漢");
}

TEST_F(MsgCtrlTest, ColourSequencesPickPaletteEntries) {
    prepare(255);
    msg.setColor(2, {10, 20, 30, 255});
    msg.regist(sjis("a%C3b%Cc%C2d%Cxe%c1f"));
    msg.cancel();
    step();
    // "%Cx": back to white, and the x stays as text.
    const std::vector<std::uint8_t> stored(bytes(0));
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "abcdxef");
    // One entry per stored byte of "abcdxef". A %C without a digit goes back to entry 0, which is
    // why c, x and e are 0, and a small %c works like the capital one.
    const std::vector<int> expected{0, 3, 0, 2, 0, 0, 1};
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(msg.getColour(0, p), expected[static_cast<std::size_t>(p)]) << p;
        EXPECT_EQ(msg.getLabel(0, p)->getTextColor(), msg.getColor(expected[static_cast<std::size_t>(p)])) << p;
    }
    EXPECT_EQ(msg.getLabel(0, 1)->getTextColor(), (Color4B{102, 204, 255, 255}));
    EXPECT_EQ(msg.getLabel(0, 3)->getTextColor(), (Color4B{10, 20, 30, 255}));
}

TEST_F(MsgCtrlTest, ColourDoesNotCarryOverToTheNextLine) {
    prepare(255);
    msg.regist("%C1ab");
    msg.regist("c");
    EXPECT_EQ(msg.getColour(0, 1), 1);
    // Each line starts again at entry 0, although the line before ended in entry 1.
    EXPECT_EQ(msg.getColour(1, 0), 0);
}

struct StoreCase {
    const char* name;
    std::string text;  // Shift_JIS
    std::vector<std::uint8_t> bytes;
    std::vector<int> waits;  // at speed 128: 2 frames
};

class MsgCtrlStores : public MsgCtrlTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(MsgCtrlStores, ParsesIntoBytesAndWaits) {
    prepare(128);
    // Set after prepare and before parsing, to show that the window looks into this array and not
    // into a copy taken earlier.
    flags[0] = 5;
    flags[7] = -12;
    flags[255] = 90;
    EXPECT_EQ(msg.parseString(0, GetParam().text), static_cast<int>(GetParam().bytes.size()));
    // parseString alone does not set the length; regist does.
    msg.regist(GetParam().text);
    EXPECT_EQ(bytes(0), GetParam().bytes);
    EXPECT_EQ(waits(0), GetParam().waits);
}

// Only the first byte of a double-byte character carries a wait; the second has 0. So -12 in full
// width gives three characters in six bytes, with waits 2, 0, 2, 0, 2, 0. Digits put in for a flag
// take the wait in force, 5 after %W5. A lead byte with nothing after it counts as a single byte
// with its own wait, and an unknown sequence disappears together with its letter.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MsgCtrlStores,
    ::testing::Values(
        StoreCase{"FullWidthNegativeFlag", "%F7", {0x81, 0x7C, 0x82, 0x50, 0x82, 0x51}, {2, 0, 2, 0, 2, 0}},
        StoreCase{"HalfWidthNegativeFlag", "%f7", {'-', '1', '2'}, {2, 2, 2}},
        StoreCase{"FlagWithoutDigitsIsFlagZero", "%F", {0x82, 0x54}, {2, 0}},
        StoreCase{"LastUserFlag", "%f255!", {'9', '0', '!'}, {2, 2, 2}},
        StoreCase{"FlagAfterAWait", "%W5%f0", {'5'}, {5}},
        StoreCase{"PercentSign", "a%%b", {'a', '%', 'b'}, {2, 2, 2}},
        StoreCase{"UnknownSequenceShowsNothing", "a%xb%Zc", {'a', 'b', 'c'}, {2, 2, 2}},
        StoreCase{"PercentAtTheEnd", "ab%", {'a', 'b'}, {2, 2}},
        StoreCase{"LeadByteEndingTheLine", "A\x82", {'A', 0x82}, {2, 2}},
        StoreCase{"DoubleByteSecondByteWaitsZero", "\x82\xa0%W0\x82\xa2", {0x82, 0xA0, 0x82, 0xA2}, {2, 0, 0, 0}},
        StoreCase{"ReducedMarkStoresNothing", "%+ab", {'a', 'b'}, {2, 2}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(MsgCtrlTest, FlagOutsideTheUserFlagsShowsZeroAndLogs) {
    prepare(128);
    // 256 is the first number past the last user flag, and the second number is too large for a
    // 32-bit int, so reading the digits must not overflow. Both show a zero, in half and full
    // width, and each logs one line.
    msg.regist("%f256|%F99999999999");
    EXPECT_EQ(bytes(0), (std::vector<std::uint8_t>{'0', '|', 0x82, 0x4F}));
    EXPECT_EQ(engine::Log::captured().size(), 2u);
    EXPECT_NE(engine::Log::captured()[0].find("flag 256"), std::string::npos) << engine::Log::captured()[0];
}

TEST_F(MsgCtrlTest, FlagValueIsReadWhenTheLineIsParsed) {
    prepare(255);
    flags[3] = 4;
    msg.regist("%f3");
    // Too late for the line above: its digits were stored by regist, so the label shows 4.
    flags[3] = 7;
    msg.cancel();
    step();
    EXPECT_EQ(msg.getLabel(0, 0)->getString(), "4");
    int other[MsgCtrl::kFlagCount] = {0, 0, 0, 42};
    // Later lines read from this other array, where flag 3 is 42. The window keeps using it, so it
    // has to live as long as lines are parsed.
    msg.setFlag(other);
    msg.regist("%f3");
    EXPECT_EQ(bytes(1), (std::vector<std::uint8_t>{'4', '2'}));
}

TEST_F(MsgCtrlTest, LeadByteEndingTheLineIsDrawnAsOneByte) {
    prepare(255);
    msg.regist("A\x82");
    msg.cancel();
    step();
    EXPECT_TRUE(msg.getLabel(0, 1)->isVisible());
    // The lone byte makes no character, so its label shows a question mark instead of being
    // skipped like a second byte.
    EXPECT_EQ(msg.getLabel(0, 1)->getString(), "?");
}

TEST_F(MsgCtrlTest, PositionsPastTheColumnsAreStoredButNotDrawn) {
    prepare(255, 3);
    msg.regist("ABCDE");
    // The length counts stored bytes, not the ones that have a label. Drawing has to skip
    // positions 3 and 4, for which prepare made none: 5 lines of 3 columns are 15 labels.
    EXPECT_EQ(msg.getLineLength(0), 5);
    msg.cancel();
    step();
    EXPECT_EQ(visibleLabels(), 3);
    EXPECT_EQ(msg.getLabel(0, 3), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 15u);
}

TEST_F(MsgCtrlTest, NeverWritesPastTheFiftyBytesOfALine) {
    prepare(255);
    std::string text(49, 'a');
    text += sjis("漢");  // would end at byte 51: dropped whole
    text += "bcd";
    // The kanji needs bytes 49 and 50, but 49 is the last one. The line ends there: bcd is dropped
    // as well, although one byte is free, so 2 + 3 = 5 bytes are lost.
    EXPECT_EQ(msg.parseString(0, text), 49);
    EXPECT_EQ(engine::Log::captured(),
              (std::vector<std::string>{"MsgCtrl: line 1 of the page holds more than 50 bytes; 5 bytes dropped"}));
    engine::Log::clearCaptured();
    msg.regist("a");
    msg.regist(std::string(50, 'z') + "%F7", 0x123);
    EXPECT_EQ(msg.getLineLength(1), 50);
    EXPECT_EQ(engine::Log::captured(),
              (std::vector<std::string>{
                  "MsgCtrl: line 2 of the page (the text at script offset $00000123) holds more than 50 bytes; 2 bytes dropped"}));
}

TEST_F(MsgCtrlTest, SixthLineOfAPageIsDroppedWithOneLogLine) {
    prepare(255);
    for (const char* line : {"1", "2", "3", "4", "5"}) msg.regist(line);
    engine::Log::clearCaptured();
    msg.regist("6");
    EXPECT_EQ(msg.getLines(), 5);
    EXPECT_EQ(engine::Log::captured().size(), 1u);
    // The dropped line leaves the page as it was: five lines of one character each, one per frame.
    EXPECT_EQ(typeOut(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Valid line indexes are 0 to 4; outside them nothing is stored and the result is 0.
    EXPECT_EQ(msg.parseString(5, "x"), 0);
    EXPECT_EQ(msg.parseString(-1, "x"), 0);
}

TEST_F(MsgCtrlTest, OutlineModeTakesEffectAtTheNextDrawOrRefresh) {
    prepare(255);
    msg.regist("AB");
    msg.cancel();
    step();
    Label* a = msg.getLabel(0, 0);
    EXPECT_FLOAT_EQ(a->getFontSize(), 40);
    EXPECT_EQ(a->getOutlineSize(), 0);
    msg.setOutline(true);
    // setOutline only records the mode. A finished page is still redrawn by each update, so the
    // next step applies it without new text.
    EXPECT_EQ(a->getOutlineSize(), 0);
    step();
    EXPECT_FLOAT_EQ(a->getFontSize(), 36);
    EXPECT_EQ(a->getOutlineSize(), 3);
    EXPECT_EQ(a->getOutlineColor(), (Color4B{0, 0, 0, 255}));

    // While the settings panel is open nobody calls update: refresh re-applies the look.
    scene->unschedule("msg");
    msg.setOutline(false);
    msg.setColor(0, {1, 2, 3, 255});
    // Labels hold no palette index of their own: refresh looks up the stored entry again, so a
    // changed entry 0 recolours text that is already on screen.
    msg.refresh();
    EXPECT_FLOAT_EQ(a->getFontSize(), 40);
    EXPECT_EQ(a->getOutlineSize(), 0);
    EXPECT_EQ(a->getTextColor(), (Color4B{1, 2, 3, 255}));
    EXPECT_EQ(msg.getLabel(0, 2)->getTextColor(), (Color4B{255, 255, 255, 255}));  // hidden: untouched
}

TEST_F(MsgCtrlTest, SpeedAppliesToLinesParsedAfterwards) {
    prepare(255);
    msg.regist("A");
    msg.setSpeed(0);
    msg.regist("B");
    // Waits are fixed at parsing, so A keeps the 1 frame of speed 255 after the speed has changed.
    EXPECT_EQ(msg.getWait(0, 0), 1);
    EXPECT_EQ(msg.getWait(1, 0), 4);
}

TEST_F(MsgCtrlTest, SetParentMovesEveryLabel) {
    prepare(255);
    engine::Layer* other = engine::Layer::create();
    scene->addChild(other);
    msg.setParent(other);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(other->getChildrenCount(), 5u * 48u);
    EXPECT_EQ(msg.getLabel(2, 3)->getParent(), other);
    EXPECT_EQ(msg.getLabel(2, 3)->getLocalZOrder(), 50);
    msg.regist("ok");
    // The page must still draw after the move, so the labels were carried over with their z order
    // and not made anew by the next line.
    msg.cancel();
    step();
    EXPECT_TRUE(msg.getLabel(0, 1)->isVisible());
}

TEST_F(MsgCtrlTest, EmptyPageDrawsASpaceInTheFirstLabel) {
    prepare(255);
    msg.regist("%W0");
    step();
    // The line holds no bytes, as %W0 stores none. With a count of 0 a space goes into the first
    // label, which stays hidden, and the line still returns the full height of 40.
    EXPECT_EQ(msg.drawText(0, 206, 212, 0), 40);
    EXPECT_EQ(msg.getLabel(0, 0)->getString(), " ");
    EXPECT_FALSE(msg.getLabel(0, 0)->isVisible());
}

}  // namespace

namespace {

// A typed page over a stand-in stage: two colours and a reduced line, once in
// plain glyphs over the window frame and once outlined over a bright picture
// (the frame faded out). Kept as pictures for a person to look at.
class MsgCtrlScreenshot : public MsgCtrlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MsgCtrlScreenshot, TypedPageWithTwoColoursAndAReducedLine) {
    const bool outlined = GetParam();
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    layer->addChild(engine::LayerColor::create({225, 205, 160, 255}), 0);  // a light background picture
    layer->addChild(engine::LayerColor::create({120, 150, 110, 255}, 1334, 300), 1);
    if (!outlined) {
        // Its z order of 40 puts the frame above both backgrounds and below the labels at 50.
        engine::LayerColor* frame = engine::LayerColor::create({14, 19, 33, 220}, 1000, 250);
        frame->setPosition(167, 0);
        layer->addChild(frame, 40);
    }
    // The game passes 1.0, with which the mark changes nothing; 0.6 shows what it does.
    msg.prepare(flags.data(), 48, 5, 206, 232, 50, layer, "fonts/Hannari.ttf", 40, 0.6f, 255);
    // Has to be set before the second line is registered, since %F12 is replaced while parsing.
    flags[12] = 3;
    msg.regist(sjis("雨の夜、%C1赤い傘%Cの女が事務所を訪ねてきた。"));
    msg.regist(sjis("机には%C3青い封筒%Cが%F12通、並んでいる。"));
    msg.regist(sjis("%+（小さな声で）……どうか、助けてください。"));
    msg.setOutline(outlined);
    int frames = 0;
    while (msg.isBusy() && frames < 200) {
        step();
        ++frames;
    }
    step();
    // The sequences take no frames, and the flag counts as the one full-width digit it becomes:
    // the second line has 3 + 4 + 1 + 1 + 8 = 17 characters.
    EXPECT_EQ(frames, 58);  // one frame per character at speed 255: 20 + 17 + 21 characters

    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, outlined ? "msg_page_outlined" : "msg_page_plain");
    engine::SurfacePtr shot = ctx.capture();
    ASSERT_TRUE(shot);
    // Line 0 spans y 192..232, line 1 132..172 (40 points and 20 between).
    const auto red = [](engine::PixelRgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    const auto blue = [](engine::PixelRgba p) { return p.r < 130 && p.g > 170 && p.b > 220; };
    EXPECT_GT(rendertest::countPixels(shot.get(), engine::Rect(206, 186, 1000, 50), red), 150);
    EXPECT_EQ(rendertest::countPixels(shot.get(), engine::Rect(206, 126, 1000, 50), red), 0);
    EXPECT_GT(rendertest::countPixels(shot.get(), engine::Rect(206, 126, 1000, 50), blue), 150);
    // The reduced line's glyphs are shorter than a full line's.
    const auto ink = [](engine::PixelRgba p) { return p.r > 235 && p.g > 235 && p.b > 235; };
    // Measures from the lowest to the highest row that holds near-white pixels; the limit of 235
    // keeps the light background, at most 225, out. Without any ink lo and hi keep their swapped
    // starting values and the result is negative, for example -60 for 126 to 186, so the check on
    // full fails instead of passing by chance.
    auto inkHeight = [&](float bottom, float top) {
        float lo = top, hi = bottom;
        for (float y = bottom; y < top; y += 1)
            if (rendertest::countPixels(shot.get(), engine::Rect(206, y, 1000, 1), ink) > 0) {
                lo = std::min(lo, y);
                hi = std::max(hi, y + 1);
            }
        return hi - lo;
    };
    const float full = inkHeight(126, 186);
    const float reduced = inkHeight(40, 126);
    EXPECT_GT(full, 25);
    EXPECT_LT(reduced, full * 0.8f);
    EXPECT_GT(reduced, full * 0.4f);
    // Outlined glyphs bring dark rims onto the bright picture.
    const auto dark = [](engine::PixelRgba p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    // The plain picture must count none, although its frame is dark too: at alpha 220 over the
    // green band its blue comes to about 44, just above the limit of 40. Lowering the frame's blue
    // or raising the limit would make the whole frame count as rims.
    const int rims = rendertest::countPixels(shot.get(), engine::Rect(206, 186, 1000, 50), dark);
    if (outlined)
        EXPECT_GT(rims, 300);
    else
        EXPECT_EQ(rims, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, MsgCtrlScreenshot, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Outlined" : "Plain"; });

}  // namespace
