#pragma once
// Where the message window puts its text: the geometry of the stage's window
// and the placing of one line's characters. MsgCtrl draws with it and the
// script checker measures with it, so what the checker passes is what shows.
#include <cstdint>
#include <functional>

/// The text of a message window: labels per line and lines, the top-left of
/// the first line, the font, and the gap between lines.
struct MessageGeometry {
    int columns;
    int rows;
    int x;
    int y;
    int z;
    const char* font;
    int fontSize;
    float reducedScale;
    int lineSpacing;
};

class MessageLayout {
public:
    /// The stage's message window (in the stage layer, whose origin is the screen's).
    static constexpr MessageGeometry kStage{48, 5, 206, 212, 50, "fonts/Hannari.ttf", 40, 1.0f, 20};
    /// Outlined glyphs (a faint window) are this much smaller, with an outline this wide.
    static constexpr int kOutlineFontShrink = 4;
    static constexpr int kOutlineWidth = 3;

    static bool isLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

    /// Places the first `count` bytes of a line from x on: each character is
    /// two bytes when a lead byte has its trail within count, else one.
    /// `place(pos, length, x)` is called for every character that has a label
    /// (pos < columns) and returns its width; the next one starts at x + width
    /// truncated, one point further after a single-byte character. Positions
    /// at or past the columns have no label and do not move x. Returns the x
    /// after the last placed character.
    static int placeLine(const std::uint8_t* bytes, int count, int columns, int x,
                         const std::function<float(int pos, int length, int x)>& place);

    /// The height a line takes on the page: the font size times its scale, truncated.
    static int lineHeight(int fontSize, float scale) { return static_cast<int>(static_cast<float>(fontSize) * scale); }
    /// The top of the line below one whose top and height are given.
    static int nextLineTop(int top, int height, int spacing) { return top - (height + spacing); }
};
