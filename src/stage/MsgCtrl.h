#pragma once
// The message window's text: one page of at most 5 lines of Shift_JIS text,
// parsed for its inline sequences (colours, waits, flag values, reduced lines)
// into per-byte stores and then typed out one step per frame. Every byte
// position has its own label, so each character carries its own colour and
// the whole page switches between plain and outlined glyphs at once.
//
// The window frame is not drawn here. The labels belong to the parent node;
// the pointers kept to them are not owning.
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "stage/MessageLayout.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class MsgCtrl {
public:
    static constexpr int kMaxLines = 5;
    static constexpr int kMaxBytes = 50;
    static constexpr int kPaletteSize = 10;
    static constexpr int kLineSpacing = MessageLayout::kStage.lineSpacing;
    /// The user flags "%F"/"%f" may name.
    static constexpr int kFlagCount = 256;
    /// Outlined glyphs are this much smaller, with an outline this wide.
    static constexpr int kOutlineFontShrink = MessageLayout::kOutlineFontShrink;
    static constexpr int kOutlineWidth = MessageLayout::kOutlineWidth;

    /// The "%C" colours at construction.
    static constexpr std::array<engine::Color4B, kPaletteSize> kDefaultPalette{{
        {255, 255, 255, 255},  // 0 white, the default text colour
        {255, 0, 0, 255},      // 1 red
        {255, 255, 0, 255},    // 2 yellow
        {102, 204, 255, 255},  // 3 light blue
        {0, 255, 0, 255},      // 4 green
        {255, 0, 255, 255},    // 5 magenta
        {255, 127, 0, 255},    // 6 amber
        {166, 166, 166, 255},  // 7 grey
        {102, 102, 255, 255},  // 8 violet-blue
        {255, 155, 205, 255},  // 9 pink
    }};

    MsgCtrl();
    ~MsgCtrl();
    MsgCtrl(const MsgCtrl&) = delete;
    MsgCtrl& operator=(const MsgCtrl&) = delete;

    /// Creates the labels (rows x columns, at most 5 x 50) hidden in the parent
    /// at z, and empties the page. Labels made by an earlier prepare stay where
    /// they are.
    void prepare(int* flags, int columns, int rows, int x, int y, int z, engine::Node* parent,
                 const char* fontPath, int fontSize, float reducedScale, int speed);
    /// Parses and appends one Shift_JIS line; starts typing it when idle. The
    /// script offset of the instruction that shows it, when there is one,
    /// names it in the log line of a line too long for the window.
    void regist(const std::string& text, int scriptOffset = -1);
    /// Parses text (up to its first NUL) into the stores of that line; returns the bytes stored.
    int parseString(int line, const std::string& text);
    /// One frame: advances typing by one step and redraws the page.
    void update(float dt);
    /// Lays out the first count bytes of a line with its top-left at (x, y); returns the line height.
    int drawText(int line, int x, int y, int count);
    /// Re-applies font, outline and colour to every visible label.
    void refresh();
    /// Empties the page and hides every label.
    void clear();
    /// Finishes typing at once; the next update shows every line in full.
    void cancel();
    /// 0 (slowest) .. 255 (fastest); applies to lines parsed afterwards.
    void setSpeed(int speed);
    void setFlag(int* flags) { flags_ = flags; }
    /// Moves every label to another parent.
    void setParent(engine::Node* parent);
    void setColor(int index, engine::Color4B colour);
    /// Takes effect at the next draw (or refresh).
    void setOutline(bool outline) { outline_ = outline; }
    bool isBusy() const { return typing_ == 1; }
    int getLines() const { return lineCount_; }

    /// Frames per character at the start of a line for a speed.
    static int defaultWait(int speed);

    // ---- state, for tests and the back log ------------------------------------
    engine::Label* getLabel(int line, int pos) const;
    std::uint8_t getByte(int line, int pos) const { return lineText_[at(line)][at(pos, kMaxBytes)]; }
    int getColour(int line, int pos) const { return lineColour_[at(line)][at(pos, kMaxBytes)]; }
    int getWait(int line, int pos) const { return lineWait_[at(line)][at(pos, kMaxBytes)]; }
    int getLineLength(int line) const { return lineLength_[at(line)]; }
    bool isReduced(int line) const { return lineReduced_[at(line)] == 1; }
    int getCurLine() const { return curLine_; }
    int getCurPos() const { return curPos_; }
    int getWaitCounter() const { return waitCounter_; }
    int getSpeed() const { return speed_; }
    bool getOutline() const { return outline_; }
    engine::Color4B getColor(int index) const { return palette_[at(index, kPaletteSize)]; }
    engine::Node* getParent() const { return parent_; }

private:
    static std::size_t at(int i, int n = kMaxLines) { return static_cast<std::size_t>(i < 0 ? 0 : (i >= n ? n - 1 : i)); }
    /// Looks for the next position of the line, from pos, whose character waits.
    int findWaiting(int line, int pos) const;
    void applyLook(engine::Label* label, int colour, float scale);

    std::array<engine::Color4B, kPaletteSize> palette_ = kDefaultPalette;
    engine::Node* parent_ = nullptr;  // not owned
    std::string fontPath_;
    float fontSize_ = 12;
    float reducedScale_ = 0.5f;
    int typing_ = 0;
    int lineCount_ = 0;
    int waitCounter_ = 0;
    int* flags_ = nullptr;  // the user flags, not owned
    int columns_ = 0;
    int rows_ = 0;
    int originX_ = 0, originY_ = 0;
    int zOrder_ = 0;
    int lineSpacing_ = kLineSpacing;
    int speed_ = 0;
    std::array<std::array<engine::Label*, kMaxBytes>, kMaxLines> labels_{};  // children of parent_, not owned
    bool outline_ = false;
    std::array<std::array<std::uint8_t, kMaxBytes>, kMaxLines> lineText_{};
    std::array<std::array<int, kMaxBytes>, kMaxLines> lineColour_{};
    std::array<std::array<int, kMaxBytes>, kMaxLines> lineWait_{};
    std::array<int, kMaxLines> lineReduced_{};
    std::array<int, kMaxLines> lineLength_{};
    int curLine_ = 0;
    int curPos_ = 0;
    int registOffset_ = -1;  // the script offset of the line being registered, -1: none
};
