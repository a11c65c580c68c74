/*
 * Turns a string into placed lines that are laid out when something changes and then drawn from
 * textures. Setters that alter text, font, box or alignment run layout(), which breaks the text,
 * positions the lines and, if there are some, calls renderLines(). A colour change alone skips the
 * layout and fetches new textures only when look() differs from the look last rendered. Textures
 * are requested by colour without alpha, so draw() supplies the alphas. Line positions count down
 * from the top of the box, and draw() flips them into the y-up node space.
 */
#include "engine/nodes/Label.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"
#include "engine/render/FontLookup.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderCache.h"

namespace engine {

namespace {

// Sizes outside 1..512 points (or not a number) are clamped: a font that large is a mistake
// and would only exhaust memory.
constexpr float kMaxPoints = 512;
int points(float size) {
    // Written as a negated test so that NaN, for which the comparison is false, also ends up as 1
    // and never reaches lround.
    if (!(size >= 1)) return 1;
    return static_cast<int>(std::lround(std::min(size, kMaxPoints)));
}

std::uint8_t scaled(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(unsigned(a) * unsigned(b) / 255u);
}

// The box of the broken lines with the outline around them.
Size naturalSize(TTF_Font* font, const std::vector<TextLine>& broken, float outline) {
    float widest = 0;
    for (const auto& l : broken) widest = std::max(widest, static_cast<float>(l.width));
    const float n = static_cast<float>(broken.size());
    // The last line counts with its full height, the others with the line skip: 3 lines, skip 20,
    // height 18 and outline 2 give 2 * 20 + 18 + 4 = 62.
    const float height = (n - 1) * static_cast<float>(TTF_FontLineSkip(font)) +
                         static_cast<float>(TTF_FontHeight(font)) + 2 * outline;
    return {widest + 2 * outline, height};
}

}  // namespace

Size Label::measure(const std::string& text, const std::string& fontFile, float fontSize, int outline) {
    TTF_Font* font = FontCache::getInstance().get(FontLookup::resolve(fontFile), points(fontSize), 0);
    if (!font || text.empty()) return {};
    // A wrap width of 0 is what layout() passes for a label without a width, so both break the
    // text alike.
    const auto broken = TextLayout::breakLines(font, TextLayout::sanitizeUtf8(text), 0);
    return naturalSize(font, broken, static_cast<float>(std::max(outline, 0)));
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    // The fields are written directly rather than through the setters, so the text is laid out
    // once, with all values in place.
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontPath_ = FontLookup::resolve(fontFile);
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->layout();
    label->autorelease();
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setTTF(const std::string& fontFile, float fontSize) {
    if (fontFile == fontFile_ && fontSize == fontSize_) return;
    fontFile_ = fontFile;
    fontPath_ = FontLookup::resolve(fontFile);
    fontSize_ = fontSize;
    layout();
}

Label::Look Label::look() const {
    // Alpha enters only through the last field. One texture can be drawn with just one alpha, so
    // text and outline share a texture only while their alphas match: with an outline, going from
    // 255/255 to 128/255 switches to separate textures.
    return {{textColor_.r, textColor_.g, textColor_.b},
            {outlineColor_.r, outlineColor_.g, outlineColor_.b},
            outlineSize_,
            outlineSize_ > 0 && textColor_.a == outlineColor_.a};
}

void Label::setTextColor(Color4B color) {
    textColor_ = color;
    // A new alpha that leaves the look unchanged needs no work here, because draw() reads it from
    // textColor_.
    if (look() != rendered_) renderLines();
}

void Label::enableOutline(Color4B color, int size) {
    size = std::max(size, 0);
    outlineColor_ = color;
    // The outline's width changes both the box and the room left for wrapping, so a new size needs
    // a full layout; a new colour needs only other textures.
    if (size != outlineSize_) {
        outlineSize_ = size;
        layout();
    } else if (look() != rendered_) {
        renderLines();
    }
}

void Label::renderLines() {
    auto& cache = TextRenderCache::getInstance();
    const Look want = look();
    const int size = points(fontSize_);
    for (auto& l : lines_) {
        // All three are dropped first, since draw() puts down whatever is set and a texture left
        // from the other mode would show as well.
        l.glyphs = nullptr;
        l.outline = nullptr;
        l.combined = nullptr;
        if (want.combined) {
            l.combined = cache.outlinedLine(fontPath_, size, outlineSize_, want.text, want.outline, l.text);
            continue;
        }
        l.glyphs = cache.line(fontPath_, size, 0, want.text, l.text);
        if (outlineSize_ > 0) l.outline = cache.line(fontPath_, size, outlineSize_, want.outline, l.text);
    }
    rendered_ = want;
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlignment_ && v == vAlignment_) return;
    hAlignment_ = h;
    vAlignment_ = v;
    layout();
}

void Label::setDimensions(float width, float height) {
    Size d(std::max(width, 0.0f), std::max(height, 0.0f));
    if (d == dimensions_) return;
    dimensions_ = d;
    layout();
}

void Label::layout() {
    lines_.clear();
    const int size = points(fontSize_);
    TTF_Font* font = FontCache::getInstance().get(fontPath_, size, 0);
    // With nothing to show, the given dimensions still become the content size, and a font that
    // was found still yields a line height.
    if (!font || text_.empty()) {
        lineHeight_ = font ? static_cast<float>(TTF_FontLineSkip(font)) : 0;
        setContentSize(dimensions_);
        return;
    }
    const float o = static_cast<float>(outlineSize_);
    // The outline takes its width on both sides. The lower bound of 1 keeps a narrow box from
    // turning into 0, which stands for no width: width 10 with outline 6 gives -2, hence 1.
    const int wrapWidth =
        dimensions_.width > 0 ? std::max(1, static_cast<int>(dimensions_.width - 2 * o)) : 0;
    const std::vector<TextLine> broken = TextLayout::breakLines(font, TextLayout::sanitizeUtf8(text_), wrapWidth);
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
    const Size natural = naturalSize(font, broken, o);
    const float textH = natural.height;
    const float boxW = dimensions_.width > 0 ? dimensions_.width : natural.width;
    const float boxH = dimensions_.height > 0 ? dimensions_.height : textH;
    // textH already includes the outline, so the free space is added to the outline offset. With
    // box 100, text 62 and outline 2, the first line starts at 2 for TOP, 21 for CENTER and 40 for
    // BOTTOM.
    float top = o;
    if (vAlignment_ == TextVAlignment::CENTER) top += (boxH - textH) / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM) top += boxH - textH;

    for (const auto& l : broken) {
        PlacedLine placed;
        const float w = static_cast<float>(l.width);
        placed.left = hAlignment_ == TextHAlignment::LEFT     ? o
                      : hAlignment_ == TextHAlignment::CENTER ? std::floor((boxW - w) / 2)
                                                              : boxW - o - w;
        // Only the stored copy is rounded down; top itself keeps its fraction, so rounding does
        // not build up from line to line.
        placed.top = std::floor(top);
        placed.text = l.text;
        lines_.push_back(std::move(placed));
        top += lineHeight_;
    }
    renderLines();
    setContentSize({boxW, boxH});
}

void Label::draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) {
    if (displayedOpacity == 0) return;
    const float boxH = getContentSize().height;
    const float o = static_cast<float>(outlineSize_);
    // The renderings carry their colours; the node's colour tints the whole label.
    const Color3B tint = getColor();
    // The text colour is already in the texture, so only its alpha is applied here, scaled by the
    // displayed opacity: 128 at opacity 128 gives 64.
    const Color4B text{tint.r, tint.g, tint.b, scaled(textColor_.a, displayedOpacity)};
    const Color4B outline{tint.r, tint.g, tint.b, scaled(outlineColor_.a, displayedOpacity)};
    auto put = [&](Texture2D* t, float left, float top, Color4B colour) {
        if (!t) return;
        SDL_Texture* tex = t->sdlTexture(ctx);
        const float w = static_cast<float>(t->getPixelsWide()), h = static_cast<float>(t->getPixelsHigh());
        // Turns the distance from the top into a bottom-left corner: box height 100, top 21 and
        // texture height 18 give y = 61.
        ctx.drawTexture(tex, SDL_Rect{0, 0, t->getPixelsWide(), t->getPixelsHigh()},
                        worldRect(nodeToWorld, Rect(left, boxH - top - h, w, h)), colour,
                        BlendFunc::ALPHA_NON_PREMULTIPLIED);
    };
    // Textures with an outline start one outline width further left and up, which leaves the
    // glyphs at the line's own position. Each line has either this texture or the separate ones,
    // and put() skips the null ones.
    for (const auto& l : lines_) put(l.combined.get(), l.left - o, l.top - o, text);
    // Apart, all outlines first, so that a line's outline never covers the glyphs of the line above.
    for (const auto& l : lines_) put(l.outline.get(), l.left - o, l.top - o, outline);
    for (const auto& l : lines_) put(l.glyphs.get(), l.left, l.top, text);
}

}  // namespace engine
