/*
 * Types out a page of message text, character by character, on a grid with one label per byte
 * column. regist hands each line to parseString, which takes out the % sequences and fills arrays
 * of bytes, colours and waits that share one index. update counts the waits down in calls, not
 * seconds, moves curLine_ and curPos_ past what has been shown, and redraws through drawText.
 * Between calls, curLine_ equals lineCount_ while typing_ is 0, and regist relies on this. prepare
 * must come first, as it makes the labels.
 */
#include "stage/MsgCtrl.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "stage/MessageLayout.h"

namespace {

bool isLeadByte(std::uint8_t b) { return MessageLayout::isLeadByte(b); }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// The byte after a "%" and what it does.
enum class Sequence { Percent, Reduced, Colour, FullWidthFlag, HalfWidthFlag, Wait };
struct SequenceRow {
    char letter;
    Sequence kind;
};
// Case matters for F and f alone, which pick the width of a flag's digits; C and W act the same in
// both cases.
constexpr std::array<SequenceRow, 8> kSequences{{
    {'%', Sequence::Percent},
    {'+', Sequence::Reduced},
    {'C', Sequence::Colour},
    {'c', Sequence::Colour},
    {'F', Sequence::FullWidthFlag},
    {'f', Sequence::HalfWidthFlag},
    {'W', Sequence::Wait},
    {'w', Sequence::Wait},
}};

const SequenceRow* findSequence(std::uint8_t c) {
    for (const SequenceRow& row : kSequences)
        if (static_cast<std::uint8_t>(row.letter) == c) return &row;
    return nullptr;
}

// A run of decimal digits (none: 0); saturates instead of overflowing.
int readNumber(const std::uint8_t*& s) {
    long long value = 0;
    while (isDigit(*s)) {
        // The product is formed in 64 bits, where ten times INT_MAX still fits, and is capped
        // before the next digit.
        value = std::min<long long>(value * 10 + (*s - '0'), INT_MAX);
        ++s;
    }
    return static_cast<int>(value);
}

// Full-width forms of the characters a formatted flag value holds.
constexpr std::uint8_t kFullWidthDigitLead = 0x82;
// Added to an ASCII digit, this gives the trail byte: '0' (0x30) becomes 0x4F and '5' (0x35)
// becomes 0x54.
constexpr std::uint8_t kFullWidthDigitOffset = 0x1F;
constexpr std::uint8_t kFullWidthMinus[2] = {0x81, 0x7C};

constexpr engine::Color4B kOutlineColour{0, 0, 0, 255};

}  // namespace

MsgCtrl::MsgCtrl() = default;
// The labels belong to their parent: nothing to release here.
MsgCtrl::~MsgCtrl() = default;

// Integer division gives four steps: speed 0 waits 4 updates a character, 128 waits 2, and 171 to
// 255 wait 1. Within the range setSpeed keeps, the result is at least 1, so ordinary text is
// typed.
int MsgCtrl::defaultWait(int speed) { return (255 - speed) * 3 / 255 + 1; }

void MsgCtrl::prepare(int* flags, int columns, int rows, int x, int y, int z, engine::Node* parent,
                      const char* fontPath, int fontSize, float reducedScale, int speed) {
    fontPath_ = fontPath ? fontPath : "";
    fontSize_ = static_cast<float>(fontSize);
    // The pointer is kept, not the values: flags are read when a line is parsed, so the array must
    // outlive this use and hold kFlagCount entries.
    flags_ = flags;
    columns_ = std::clamp(columns, 0, kMaxBytes);
    rows_ = std::clamp(rows, 0, kMaxLines);
    originX_ = x;
    originY_ = y;
    zOrder_ = z;
    parent_ = parent;
    reducedScale_ = reducedScale;
    if (!parent) MK_WARN("MsgCtrl: prepared without a parent node; no text will show");
    // Labels of an earlier prepare are left alone: they belong to their parent,
    // which may already have let them go.
    for (int l = 0; l < kMaxLines; ++l) {
        for (int p = 0; p < kMaxBytes; ++p) {
            engine::Label*& slot = labels_[static_cast<std::size_t>(l)][static_cast<std::size_t>(p)];
            // Slots outside the used rows and columns are emptied too, so a null slot is normal
            // and drawing has to skip it.
            slot = nullptr;
            if (!parent || l >= rows_ || p >= columns_) continue;
            engine::Label* label = engine::Label::createWithTTF("", fontPath_, fontSize_);
            if (!label) continue;
            label->setAlignment(engine::TextHAlignment::LEFT);
            parent->addChild(label, z);
            label->setVisible(false);
            slot = label;
        }
    }
    typing_ = 0;
    lineCount_ = 0;
    waitCounter_ = 0;
    curLine_ = 0;
    curPos_ = 0;
    lineLength_.fill(0);
    lineReduced_.fill(0);
    setSpeed(speed);
}

// Applies to lines parsed from now on; stored lines keep the waits they were given.
void MsgCtrl::setSpeed(int speed) { speed_ = std::clamp(speed, 0, 255); }

// Stores one line and returns how many bytes it took, which regist keeps as the line's length.
// Colour and wait start afresh on each line, so no sequence carries over to the next.
int MsgCtrl::parseString(int line, const std::string& text) {
    if (line < 0 || line >= kMaxLines) {
        MK_WARN("MsgCtrl: line %d is outside the page's %d lines; not stored", line, kMaxLines);
        return 0;
    }
    const auto l = static_cast<std::size_t>(line);
    auto& bytes = lineText_[l];
    auto& colours = lineColour_[l];
    auto& waits = lineWait_[l];
    int colour = 0;
    int wait = defaultWait(speed_);
    int pos = 0;
    int dropped = 0;
    lineReduced_[l] = 0;

    // Once a byte does not fit, the rest of the line is cut off: nothing after
    // a dropped character may take its place.
    auto put = [&](std::uint8_t b, int w) {
        if (dropped > 0 || pos >= kMaxBytes) {
            ++dropped;
            return;
        }
        const auto i = static_cast<std::size_t>(pos++);
        bytes[i] = b;
        colours[i] = colour;
        waits[i] = w;
    };
    // A double-byte character is stored whole or not at all.
    auto putPair = [&](std::uint8_t lead, std::uint8_t trail) {
        if (dropped > 0 || pos + 2 > kMaxBytes) {
            dropped += 2;
            return;
        }
        put(lead, wait);
        // The trail byte waits 0, so findWaiting passes over it and both halves appear together.
        put(trail, 0);
    };
    auto flagValue = [&](int n) {
        // readNumber cannot return a negative number, so the upper bound is the one to check.
        if (!flags_ || n >= kFlagCount) {
            MK_WARN("MsgCtrl: flag %d is not a user flag (0..%d); shown as 0", n, kFlagCount - 1);
            return 0;
        }
        return flags_[n];
    };

    const auto* s = reinterpret_cast<const std::uint8_t*>(text.c_str());
    while (*s != 0) {
        // Tested before '%' so that a trail byte is not read as a character of its own. A lead
        // byte that ends the line has no trail and is stored as a single byte.
        if (isLeadByte(s[0]) && s[1] != 0) {
            putPair(s[0], s[1]);
            s += 2;
            continue;
        }
        if (*s != '%') {
            put(*s++, wait);
            continue;
        }
        // A "%" that ends the line has no sequence byte; reading on would pass the terminator.
        if (s[1] == 0) break;
        const std::uint8_t c = s[1];
        s += 2;
        const SequenceRow* row = findSequence(c);
        if (!row) continue;  // an unknown sequence shows nothing
        switch (row->kind) {
            case Sequence::Percent: put('%', wait); break;
            // The mark belongs to the line, so the whole line is reduced wherever the sequence
            // stands in it.
            case Sequence::Reduced: lineReduced_[l] = 1; break;
            case Sequence::Colour:
                colour = 0;
                // Takes one digit at most: "%C12" selects colour 1 and then shows "2", while "%C"
                // without a digit returns to colour 0.
                if (isDigit(*s)) colour = *s++ - '0';
                break;
            // Holds until the next wait sequence or the line's end. Without digits it is 0, and
            // the characters after it appear without a wait of their own.
            case Sequence::Wait: wait = readNumber(s); break;
            case Sequence::FullWidthFlag:
            case Sequence::HalfWidthFlag: {
                char digits[16];
                // A flag holding -5 is stored as "-5" by %f, and as the bytes 81 7C 82 54 by %F.
                // Each character takes the current wait, so the number is typed like other text.
                const int n = std::snprintf(digits, sizeof digits, "%d", flagValue(readNumber(s)));
                for (int i = 0; i < n; ++i) {
                    const auto d = static_cast<std::uint8_t>(digits[i]);
                    if (row->kind == Sequence::HalfWidthFlag)
                        put(d, wait);
                    else if (d == '-')
                        putPair(kFullWidthMinus[0], kFullWidthMinus[1]);
                    else
                        putPair(kFullWidthDigitLead, static_cast<std::uint8_t>(d + kFullWidthDigitOffset));
                }
                break;
            }
        }
    }
    // Lines are counted from 1 here, as an author counts them on the page.
    if (dropped > 0 && registOffset_ >= 0)
        MK_WARN("MsgCtrl: line %d of the page (the text at script offset $%08x) holds more than %d bytes; %d bytes dropped",
               line + 1, static_cast<unsigned>(registOffset_), kMaxBytes, dropped);
    else if (dropped > 0)
        MK_WARN("MsgCtrl: line %d of the page holds more than %d bytes; %d bytes dropped", line + 1, kMaxBytes, dropped);
    return pos;
}

// Finds the next byte at or after pos that has a wait; -1 means the rest of the line needs no
// typing. The caller must pass a line within the page.
int MsgCtrl::findWaiting(int line, int pos) const {
    const auto l = static_cast<std::size_t>(line);
    for (int p = std::max(pos, 0); p < lineLength_[l]; ++p)
        if (lineWait_[l][static_cast<std::size_t>(p)] > 0) return p;
    return -1;
}

void MsgCtrl::regist(const std::string& text, int scriptOffset) {
    const int n = lineCount_;
    if (n >= kMaxLines) {
        if (scriptOffset >= 0)
            MK_WARN("MsgCtrl: the page already holds %d lines; the line at script offset $%08x is dropped", kMaxLines,
                   static_cast<unsigned>(scriptOffset));
        else
            MK_WARN("MsgCtrl: the page already holds %d lines; a further line is dropped", kMaxLines);
        return;
    }
    registOffset_ = scriptOffset;
    // Must come before findWaiting, which searches just as far as the stored length.
    lineLength_[static_cast<std::size_t>(n)] = parseString(n, text);
    registOffset_ = -1;
    // While an earlier line is being typed, the new one is merely stored; update reaches it
    // through lineCount_.
    if (typing_ == 0) {
        waitCounter_ = 0;
        const int p = findWaiting(n, 0);
        if (p >= 0) {
            waitCounter_ = lineWait_[static_cast<std::size_t>(n)][static_cast<std::size_t>(p)];
            // Bytes before p have no wait and show at the next update. In "%w0AB%w5C" p is 2: A
            // and B appear together, and C follows after five updates.
            curPos_ = p;
            typing_ = 1;
        } else {
            // Nothing waits on this line: it counts as shown at once.
            ++curLine_;
            curPos_ = 0;
        }
    }
    ++lineCount_;
}

void MsgCtrl::update(float) {
    if (typing_ == 1) {
        if (--waitCounter_ <= 0) {
            // The character at curPos_ has served its wait, so step past it and look for the next
            // one that waits.
            ++curPos_;
            waitCounter_ = 0;
            // Lines without a waiting byte are passed in the same update, so they appear together
            // with the character just finished.
            while (curLine_ < lineCount_) {
                const int p = findWaiting(curLine_, curPos_);
                if (p >= 0) {
                    waitCounter_ = lineWait_[static_cast<std::size_t>(curLine_)][static_cast<std::size_t>(p)];
                    curPos_ = p;
                    break;
                }
                ++curLine_;
                curPos_ = 0;
            }
        }
        if (curLine_ >= lineCount_) typing_ = 0;
    }
    int y = originY_;
    // Finished lines are drawn in full on every update, even when nothing is being typed; this is
    // how text appears after cancel.
    for (int i = 0; i < curLine_; ++i) {
        const int h = drawText(i, originX_, y, lineLength_[static_cast<std::size_t>(i)]);
        // Lines go downwards by their own height: a top of 212, height 40 and spacing 20 put the
        // next top at 152.
        y = MessageLayout::nextLineTop(y, h, lineSpacing_);
    }
    // curPos_ serves as a count here, so the character still waiting is left out.
    if (typing_ == 1) drawText(curLine_, originX_, y, curPos_);
}

void MsgCtrl::applyLook(engine::Label* label, int colour, float scale) {
    if (outline_) {
        label->setTTF(fontPath_, fontSize_ - kOutlineFontShrink);
        label->enableOutline(kOutlineColour, kOutlineWidth);
    } else {
        label->setTTF(fontPath_, fontSize_);
        label->disableOutline();
    }
    label->setScale(scale);
    label->setTextColor(palette_[at(colour, kPaletteSize)]);
}

int MsgCtrl::drawText(int line, int x, int y, int count) {
    if (line < 0 || line >= kMaxLines) return 0;
    const auto l = static_cast<std::size_t>(line);
    const float scale = lineReduced_[l] == 1 ? reducedScale_ : 1.0f;
    // Taken from the full font size even when outlined glyphs are smaller, so switching the
    // outline does not move the lines.
    const int height = MessageLayout::lineHeight(static_cast<int>(fontSize_), scale);
    if (count <= 0) {
        if (engine::Label* first = labels_[l][0]) first->setString(" ");
        return height;
    }
    count = std::min(count, kMaxBytes);
    MessageLayout::placeLine(lineText_[l].data(), count, columns_, x, [&](int p, int length, int left) -> float {
        const auto i = static_cast<std::size_t>(p);
        engine::Label* label = labels_[l][i];
        // A missing label counts as zero width, so the rest of the line is still placed.
        if (!label) return 0;
        applyLook(label, lineColour_[l][i], scale);
        label->setString(
            MoCommonUtil::sjisToUtf8C(reinterpret_cast<const char*>(&lineText_[l][i]), static_cast<unsigned>(length)));
        // Measured after the font and text are set, because the width decides where the next
        // character starts.
        const engine::Size size = label->getContentSize();
        label->setPosition(static_cast<float>(left) + size.width / 2, static_cast<float>(y) - size.height / 2);
        label->setVisible(true);
        return size.width;
    });
    return height;
}

// Reapplies font, outline and colour to visible labels, keeping each one's scale; hidden ones get
// their look when drawText next shows them.
void MsgCtrl::refresh() {
    for (std::size_t l = 0; l < labels_.size(); ++l) {
        for (std::size_t p = 0; p < labels_[l].size(); ++p) {
            engine::Label* label = labels_[l][p];
            if (!label || !label->isVisible()) continue;
            const float scale = label->getScale();
            applyLook(label, lineColour_[l][p], scale);
        }
    }
}

void MsgCtrl::clear() {
    // The stored bytes stay behind, but with length 0 they are out of reach until parseString
    // overwrites them.
    lineLength_.fill(0);
    lineCount_ = 0;
    curLine_ = 0;
    curPos_ = 0;
    // Labels have to be hidden here because update shows labels but does not hide those a shorter
    // page leaves unused.
    for (auto& row : labels_)
        for (engine::Label* label : row)
            if (label) label->setVisible(false);
    typing_ = 0;
}

// Ends the typing by counting every stored line as finished; the full text is drawn by the next
// update, not here.
void MsgCtrl::cancel() {
    curLine_ = lineCount_;
    curPos_ = 0;
    typing_ = 0;
}

void MsgCtrl::setParent(engine::Node* parent) {
    parent_ = parent;
    if (!parent) return;
    for (int l = 0; l < rows_; ++l) {
        for (int p = 0; p < columns_; ++p) {
            engine::Label* label = labels_[static_cast<std::size_t>(l)][static_cast<std::size_t>(p)];
            if (!label || !label->getParent()) continue;
            // Held across the move, since leaving the old parent could drop the last reference and
            // destroy the label.
            label->retain();
            label->removeFromParentAndCleanup(true);
            parent->addChild(label, zOrder_);
            label->release();
        }
    }
}

void MsgCtrl::setColor(int index, engine::Color4B colour) {
    if (index < 0 || index >= kPaletteSize) {
        MK_WARN("MsgCtrl: colour %d is outside the palette (0..%d); ignored", index, kPaletteSize - 1);
        return;
    }
    // Labels already on screen change colour when next drawn or refreshed.
    palette_[static_cast<std::size_t>(index)] = colour;
}

engine::Label* MsgCtrl::getLabel(int line, int pos) const {
    if (line < 0 || line >= kMaxLines || pos < 0 || pos >= kMaxBytes) return nullptr;
    return labels_[static_cast<std::size_t>(line)][static_cast<std::size_t>(pos)];
}
