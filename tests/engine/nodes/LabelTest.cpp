/*
 * Renders labels offscreen through the shared fixture and checks both the numbers a label reports
 * and the pixels it leaves. A test adds labels to the fixture's scene, calls frame() for a
 * picture, then compares the ink with the label's world box or counts pixels by colour. State set
 * on a label after a frame() call shows only in the next one, so setters come before it.
 * Thresholds are loose because no glyph shape is fixed here. The font lookup, the log and the
 * render cache are shared by the process, so the tests that depend on them reset them first.
 */
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "engine/RenderNodeFixture.h"
#include "engine/io/FileUtils.h"
#include "engine/render/FontLookup.h"
#include "engine/base/Log.h"
#include "engine/render/TextRenderCache.h"
#include "support/ScopedState.h"

using engine::Color4B;
using engine::Label;
using engine::Log;
using engine::Rect;
using engine::TextHAlignment;
using rendertest::litBox;
using rendertest::pixelAt;

namespace {

// The demo ships no such file: every label here shows the fontconfig stand-in.
const char* const kFont = "fonts/Hannari.ttf";

class LabelTest : public rendertest::RenderNodeTest {
protected:
    // Hands the label to the scene before returning it, so the plain pointer is good for as long
    // as the label stays a child. Tests that need an anchor or a wrap width set before the first
    // frame create their label directly instead.
    Label* add(const std::string& text, float size, float x, float y) {
        Label* l = Label::createWithTTF(text, kFont, size);
        l->setPosition(x, y);
        scene_->addChild(l);
        return l;
    }
};

// Takes the origin from the translation of the world transform and scales the content size by its
// diagonal terms. That gives the drawn box only while no ancestor rotates or skews the label.
Rect boxOf(const Label* l) {
    engine::Affine a = l->getNodeToWorldAffine();
    engine::Size s = l->getContentSize();
    return Rect(a.tx, a.ty, s.width * a.sx, s.height * a.sy);
}

}  // namespace

TEST_F(LabelTest, JapaneseGlyphsAreDrawnInsideTheContentSize) {
    Label* l = add("謎の館へようこそ。", 40, 667, 375);
    engine::Size size = l->getContentSize();
    // Nine characters at 40 points should take close to 40 each. Asking for more than 30 each, 270
    // in all, leaves room for whatever font is found and still fails if some glyphs were measured
    // as empty.
    EXPECT_GT(size.width, 9 * 30);
    EXPECT_GT(size.height, 30);
    auto f = frame();
    auto lit = litBox(f.get(), 128);
    Rect box = boxOf(l);
    ASSERT_GT(lit.count, 500) << "the glyphs are drawn";
    EXPECT_GE(lit.minX, box.minX());
    EXPECT_LE(lit.maxX, box.maxX());
    EXPECT_GE(lit.minY, box.minY());
    EXPECT_LE(lit.maxY, box.maxY());
    // The ink covers most of the measured width (a wrong measure would leave a gap).
    EXPECT_GT(lit.maxX - lit.minX, 0.85f * size.width);
}

TEST_F(LabelTest, OutlineSurroundsTheTextInItsDarkerColour) {
    Label* l = add("口", 60, 300, 300);
    l->setTextColor({255, 255, 255, 255});
    engine::Size plain = l->getContentSize();
    l->enableOutline({0, 0, 160, 255}, 4);
    // An outline of 4 widens the box on both sides, so each dimension grows by 2 * 4 = 8. The
    // plain size has to be read before enableOutline, since the content size changes at once.
    EXPECT_EQ(l->getContentSize(), engine::Size(plain.width + 8, plain.height + 8));
    auto f = frame({80, 80, 80, 255});
    Rect box = boxOf(l);
    // The two tests leave a gap between them: the grey background of 80 fails both, as red is not
    // below 40 and not above 230. Blended edge pixels mostly fall in the gap too, so the counts
    // stand for solid ink.
    auto isOutline = [](engine::PixelRgba p) { return p.b > 120 && p.r < 40 && p.g < 40; };
    auto isText = [](engine::PixelRgba p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    EXPECT_GT(rendertest::countPixels(f.get(), box, isOutline), 100);
    EXPECT_GT(rendertest::countPixels(f.get(), box, isText), 100);
    // Walking in from the left along the middle row, the outline comes before the text.
    float y = box.minY() + box.size.height / 2;
    int firstOutline = -1, firstText = -1;
    // Remembers only the first column of each kind; -1 means not met yet. The glyph is a closed
    // box, so the middle row crosses its left stroke, and the half added to x samples the centre
    // of a pixel rather than its edge.
    for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) {
        auto p = pixelAt(f.get(), static_cast<float>(x) + 0.5f, y);
        if (firstOutline < 0 && isOutline(p)) firstOutline = x;
        if (firstText < 0 && isText(p)) firstText = x;
    }
    ASSERT_GE(firstOutline, 0);
    ASSERT_GE(firstText, 0);
    EXPECT_LT(firstOutline, firstText);
    EXPECT_LT(pixelAt(f.get(), static_cast<float>(firstOutline) + 0.5f, y).r,
              pixelAt(f.get(), static_cast<float>(firstText) + 0.5f, y).r);
}

TEST_F(LabelTest, TextAndColoursShownAgainLookAsTheyDidTheFirstTime) {
    // Renderings are shared and kept: whatever comes back from them must be the
    // text and the colours asked for now, never a stale picture of another state.
    Label* l = add("同じ文字", 30, 200, 200);
    // The grey is further than the tolerance of 8 from every text and outline colour used below,
    // so background pixels count as neither text nor ring.
    const engine::Color4B grey{80, 80, 80, 255};
    struct State {
        const char* name;
        const char* text;
        engine::Color4B colour, outline;
    };
    const State states[] = {
        {"white on black", "同じ文字", {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"red on navy", "同じ文字", {255, 0, 0, 255}, {0, 0, 90, 255}},
        {"another text", "別の文字", {255, 0, 0, 255}, {0, 0, 90, 255}},
        {"white on black again", "同じ文字", {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"red on navy again", "同じ文字", {255, 0, 0, 255}, {0, 0, 90, 255}},
        {"another text again", "別の文字", {255, 0, 0, 255}, {0, 0, 90, 255}},
    };
    // The first three states fill this map and the last three must find their own entry again.
    // Going through other states in between is what would bring out a cached picture filed under
    // too little of its state.
    std::map<std::string, std::uint64_t> firstLook;  // by text and colours
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        l->setString(state.text);
        l->setTextColor(state.colour);
        l->enableOutline(state.outline, 2);
        auto f = frame(grey);
        const Rect box = boxOf(l);
        const auto colour = state.colour, outline = state.outline;
        int text = 0, ring = 0, other = 0;
        // Visits the centre of each pixel in the label's box. The box is taken again for each
        // state, because a new text can change the width.
        for (float y = box.minY() + 0.5f; y < box.maxY(); y += 1)
            for (float x = box.minX() + 0.5f; x < box.maxX(); x += 1) {
                const engine::PixelRgba p = pixelAt(f.get(), x, y);
                if (rendertest::near(p, colour, 8)) ++text;
                else if (rendertest::near(p, outline, 8)) ++ring;
                // Red in a white label, white in a red one: a picture of the other state.
                const bool red = p.r > 150 && p.g < 60, white = p.g > 150;
                if (colour.g == 0 ? white : red) ++other;
            }
        EXPECT_GT(text, 100);
        EXPECT_GT(ring, 100);
        EXPECT_EQ(other, 0) << "no pixel of the other colours";
        // Red is 255 in every state, so it is the blue of the outline, 0 or 90, that tells white
        // on black from red on navy. A new state that differs only in another channel would need
        // that channel in the key.
        const std::string key = std::string(state.text) + "/" + std::to_string(colour.r) + "/" + std::to_string(outline.b);
        const std::uint64_t look = rendertest::pixelHash(f.get());
        if (auto seen = firstLook.find(key); seen != firstLook.end())
            EXPECT_EQ(look, seen->second) << "the same state looks the same";
        else
            firstLook[key] = look;
    }
    // Six states give three keys. Any other number would mean that the comparisons above matched
    // the wrong states or did not run.
    EXPECT_EQ(firstLook.size(), 3u);
    // Two labels with the same text draw the same ink.
    Label* a = add("字", 30, 400, 400);
    Label* b = add("字", 30, 600, 400);
    auto f = frame();
    // Counts in the frame just taken, within one label's own box. Both labels stand at whole
    // coordinates on the same row, so the same picture lands on the pixel grid in the same way and
    // the counts can be compared exactly.
    auto lit = [&](Label* label) {
        return rendertest::countPixels(f.get(), boxOf(label), [](engine::PixelRgba p) { return p.r > 128; });
    };
    EXPECT_GT(lit(a), 30);
    EXPECT_EQ(lit(a), lit(b));
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheWidth) {
    struct Case {
        TextHAlignment align;
        float expectedCentre;  // of the ink, in points from the box's left (box 400 wide)
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, 15},
        {TextHAlignment::CENTER, 200},
        {TextHAlignment::RIGHT, 385},
    };
    for (const Case& c : cases) {
        // litBox looks at the whole frame, so a label left from the previous case would stretch
        // the measured ink and move its centre.
        scene_->removeAllChildren();
        // A height of 0 leaves the height to the text while the width stays fixed at 400. That
        // spare width is what gives the alignment something to act on.
        Label* l = Label::createWithTTF("ＷＷ", kFont, 16, engine::Size(400, 0), c.align);
        l->setAnchorPoint({0, 0});
        l->setPosition(100, 100);
        scene_->addChild(l);
        EXPECT_EQ(l->getContentSize().width, 400);
        auto f = frame();
        auto lit = litBox(f.get(), 100);
        ASSERT_GT(lit.count, 0);
        // Two full-width letters at 16 points take about 32, so left-aligned ink is centred near
        // 15 or 16. On the right the same ink mirrors to 400 - 15 = 385. The 100 taken off is the
        // label's left edge.
        float centre = (lit.minX + lit.maxX) / 2 - 100;
        EXPECT_NEAR(centre, c.expectedCentre, 6) << static_cast<int>(c.align);
    }
}

TEST_F(LabelTest, WidthWrapsJapaneseWithoutSpaces) {
    Label* l = Label::createWithTTF("あいうえおかきくけこさしすせそたちつてと", kFont, 24,
                                    engine::Size(200, 0));
    l->setAnchorPoint({0, 0});
    l->setPosition(50, 300);
    scene_->addChild(l);
    // At 24 points a width of 200 holds 200 / 24 = 8 whole characters, so the 20 characters break
    // as 8 + 8 + 4. There is no space in the text, so the breaks have to fall between characters.
    EXPECT_EQ(l->getStringNumLines(), 3);
    EXPECT_EQ(l->getContentSize().width, 200);
    // Three lines are two steps from line to line plus the height of one line of glyphs. The
    // tolerance of 10 takes up the difference between the nominal 24 points and the font's real
    // ascent and descent.
    EXPECT_NEAR(l->getContentSize().height, 2 * l->getLineHeight() + 24, 10);
    auto f = frame();
    auto lit = litBox(f.get(), 100);
    EXPECT_LE(lit.maxX, 250);
    EXPECT_GE(lit.minY, 300);
    EXPECT_LE(lit.maxY, 300 + l->getContentSize().height);
}

TEST_F(LabelTest, MeasuredSizeGrowsWithTextAndFixedDimensionsHold) {
    Label* two = add("AA", 20, 100, 100);
    Label* four = add("AAAA", 20, 100, 200);
    // Twice the letters should give twice the width. The 2 points of slack are for rounding, which
    // happens to each label separately.
    EXPECT_NEAR(four->getContentSize().width, 2 * two->getContentSize().width, 2);
    EXPECT_EQ(four->getContentSize().height, two->getContentSize().height);
    Label* empty = add("", 20, 100, 300);
    // An empty text measures nothing, not even the height of a line. Once dimensions are set they
    // decide the size alone, both for the empty text and for the one set after it.
    EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0));
    empty->setDimensions(120, 40);
    EXPECT_EQ(empty->getContentSize(), engine::Size(120, 40));
    empty->setString("fits");
    EXPECT_EQ(empty->getContentSize(), engine::Size(120, 40));
}

// The script checker measures message lines without making labels: what it
// measures must be the size a label of the text takes.
TEST_F(LabelTest, MeasureGivesTheContentSizeALabelTakes) {
    // The cases cover narrow and wide glyphs, punctuation whose ink fills little of its cell, a
    // line break and the empty text, with and without an outline. Each can make ink size and
    // advance width disagree.
    const struct {
        const char* text;
        float size;
        int outline;
    } cases[] = {{"あ", 40, 0}, {"A", 40, 0}, {"W", 36, 3}, {"、", 36, 3}, {"１", 26, 0}, {"ab\ncd", 20, 2}, {"", 40, 0}};
    for (const auto& c : cases) {
        Label* label = Label::createWithTTF(c.text, kFont, c.size);
        ASSERT_NE(label, nullptr);
        // With an outline of 0 the call is left out, so measure(..., 0) is compared with a label
        // that never had an outline.
        if (c.outline > 0) label->enableOutline(Color4B{0, 0, 0, 255}, c.outline);
        EXPECT_EQ(Label::measure(c.text, kFont, c.size, c.outline), label->getContentSize()) << c.text;
    }
}

TEST_F(LabelTest, MissingAndBrokenInputsDrawWithoutCrashing) {
    // The replacement notice comes once per lookup state, so the font may already have been
    // announced by an earlier test. Resetting makes the first label below announce it again, and
    // capturing comes before the labels so that the message is not missed.
    engine::FontLookup::resetForTesting();
    Log::toCapture();
    Log::clearCaptured();
    add("代わりの書体", 30, 300, 300);
    add("もう一つ", 30, 300, 200);
    ASSERT_EQ(Log::captured().size(), 1u) << "the stand-in is announced once";
    EXPECT_NE(Log::captured()[0].find(kFont), std::string::npos);
    // 0xFF and 0xFE cannot occur in UTF-8, and the last two bytes begin a three-byte character
    // that is cut off. The length of 9 is given so that the string holds exactly these bytes.
    Label* bad = add(std::string("\xFF\xFE bad \xE3\x81", 9), 30, 300, 100);
    EXPECT_GT(bad->getContentSize().width, 0);
    for (float size : {-5.0f, 0.0f, std::nanf(""), 1e30f}) {
        Label* odd = add("x", size, 10, 10);
        // A NaN height fails this comparison as well, so the check also proves that the NaN size
        // did not reach the measurement.
        EXPECT_GE(odd->getContentSize().height, 0) << size;
        EXPECT_LT(odd->getContentSize().height, 1000) << size << ": clamped to 512 points";
    }
    auto f = frame();
    EXPECT_GT(litBox(f.get(), 128).count, 100);
}

TEST_F(LabelTest, TextAndOutlineFadeTogetherOrApart) {
    struct Case {
        std::uint8_t textAlpha, outlineAlpha;
        bool outlineShows, textShows;
    };
    const Case cases[] = {
        {255, 255, true, true},  // drawn as one picture
        {255, 0, false, true},   // apart: an invisible outline
        {0, 255, true, false},   // apart: only the outline
        {128, 128, true, true},  // one picture, half faded
    };
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        Label* l = add("口", 60, 300, 300);
        l->setTextColor({255, 255, 255, c.textAlpha});
        l->enableOutline({0, 0, 255, c.outlineAlpha}, 4);
        auto f = frame();
        Rect box = boxOf(l);
        // Over black, a colour at alpha 128 still reaches about 128, well above 60, so the
        // half-faded case passes the same tests as the opaque one. An invisible part leaves its
        // count near zero.
        auto blueish = [](engine::PixelRgba p) { return p.b > 60 && p.r < 30 && p.g < 30; };
        auto whiteish = [](engine::PixelRgba p) { return p.r > 60 && p.g > 60 && p.b > 60; };
        EXPECT_EQ(rendertest::countPixels(f.get(), box, blueish) > 100, c.outlineShows)
            << int(c.textAlpha) << "/" << int(c.outlineAlpha);
        EXPECT_EQ(rendertest::countPixels(f.get(), box, whiteish) > 100, c.textShows)
            << int(c.textAlpha) << "/" << int(c.outlineAlpha);
    }
}

TEST_F(LabelTest, TheRenderingCacheStaysWithinItsBudgetAndLabelsKeepTheirLines) {
    auto& cache = engine::TextRenderCache::getInstance();
    // Starts from an empty cache, so that the pixel count after one label is the cost of that
    // label's picture alone. The budget below is expressed in that unit and does not depend on the
    // font.
    cache.purge();
    Label* first = add("最初の行", 30, 300, 600);
    const std::size_t onePicture = cache.pixelCount();
    ASSERT_GT(onePicture, 0u);
    // The cache outlives this test, so the full budget is put back on every way out. The guard
    // stands before the smaller budget is set.
    testing_support::ScopeExit fullBudget(
        [&cache] { cache.setPixelBudgetForTesting(engine::TextRenderCache::kPixelBudget); });
    cache.setPixelBudgetForTesting(onePicture * 3);
    // Each label has its own text and so needs its own picture. With the first that makes eleven,
    // far more than the room for three, which forces the cache to drop some while all the labels
    // still live.
    for (int i = 0; i < 10; ++i) add("行 " + std::to_string(i), 30, 300, 500.0f - 40.0f * static_cast<float>(i));
    EXPECT_LE(cache.pixelCount(), onePicture * 3);
    EXPECT_LT(cache.size(), 11u) << "older lines were dropped";
    // The first label's line has left the cache but is still drawn from the label's own reference.
    auto f = frame();
    Rect box = boxOf(first);
    EXPECT_GT(rendertest::countPixels(f.get(), box, [](engine::PixelRgba p) { return p.r > 128; }), 50);
}
