#pragma once
// A TrueType text label: font file and size in points, text colour, optional
// outline, alignment, and an optional width that wraps (and height). Its content
// size is the measured text (or the given dimensions). Setting what it already
// shows costs nothing; a colour shown before is taken from the rendering cache.
#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    /// The font is found through the search paths, with a stand-in when it is missing.
    /// `dimensions` (0 = none): a width wraps the text; a height fixes the box.
    /// The content size a label of this text gets (no dimensions, plain or
    /// with an outline of that width), measured as the label lays itself out
    /// but without making one or drawing a glyph. Zero when the font cannot be had.
    static Size measure(const std::string& text, const std::string& fontFile, float fontSize, int outline = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init() override;

    /// UTF-8. Invalid bytes show as U+FFFD.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTTF(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }

    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    /// An outline `size` points wide around every glyph; size <= 0 removes it.
    void enableOutline(Color4B color, int size);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    Color4B getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width) { setWidth(width); }

    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    /// Distance between the tops of two lines, in points.
    float getLineHeight() const { return lineHeight_; }

    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    Label() = default;

private:
    struct PlacedLine {
        std::string text;
        RefPtr<Texture2D> glyphs;    // in the text colour
        RefPtr<Texture2D> outline;   // in the outline colour
        RefPtr<Texture2D> combined;  // both, when they fade together (equal alphas)
        float left = 0;             // of the glyphs, in points from the box's left
        float top = 0;              // of the glyphs, in points from the box's top
    };
    void layout();
    /// Fetches the renderings the current colours and outline need (from the cache).
    void renderLines();
    /// What the renderings depend on besides the text.
    struct Look {
        Color3B text, outline;
        int outlineSize = 0;
        bool combined = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    std::string text_;
    std::string fontFile_;
    std::string fontPath_;  // resolved
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineSize_ = 0;
    float lineHeight_ = 0;
    std::vector<PlacedLine> lines_;
    Look rendered_;
};

}  // namespace engine
