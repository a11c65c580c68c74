/*
 * Checks the portrait controller by drawing it and reading the pixels back. The fixture generates
 * pictures with known shapes and colours, prepares one ChrCtrl on the stage layer and hooks its
 * update into the frame step. A test then sets a body or an expression, steps some frames and
 * compares pixels, opacity, busy time and cached textures with worked-out values. The picture
 * functions and the sampled points share one geometry through stagePoint(), so moving a shape
 * means checking the points that are read from it. The last test stands outside the fixture and
 * reads a real asset instead.
 */
#include "stage/ChrCtrl.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/nodes/RenderTexture.h"
#include "stage/BgCtrl.h"
#include "stage/StagePictureFixture.h"

using engine::Color4B;
using rendertest::near;

namespace {

// Portrait pictures are 300 x 500: a head and a coat on transparency (bodies), or eyes
// and a mouth where the head is (expressions).
constexpr int kW = 300, kH = 500;
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kSkin{240, 200, 170, 255};
constexpr Color4B kEye{30, 20, 20, 255};
constexpr Color4B kMouth{200, 30, 40, 255};
constexpr Color4B kWideEye{250, 250, 250, 255};
constexpr Color4B kCoats[] = {{200, 40, 40, 255}, {40, 160, 60, 255}, {50, 80, 200, 255}};

// Compares squares in whole numbers, so no root or rounding is involved, and a point exactly r
// away still counts as inside.
bool inCircle(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// The head is tested first and spans y = 40 to 180, which is where the expected head top of kH -
// 40 comes from. The coat's half width is 60 at y = 190 and 130 at y = 400; from y = 460 it
// reaches 150 and fills the picture's whole width. That makes the lit area symmetric, so its
// middle can be compared with the portrait's centre.
Color4B body(int coat, int x, int y) {
    if (inCircle(x, y, 150, 110, 70)) return kSkin;
    const int half = 60 + (y - 190) / 3;  // the coat widens downwards
    if (y >= 190 && x >= 150 - half && x <= 150 + half) return kCoats[coat];
    return kClear;
}
// Expression 11: dark eyes and a red mouth; 12: wide white eyes and a round mouth.
Color4B smile(int x, int y) {
    if (inCircle(x, y, 125, 100, 9) || inCircle(x, y, 175, 100, 9)) return kEye;
    if (x >= 128 && x <= 172 && y >= 138 && y <= 148) return kMouth;
    return kClear;
}
// These eyes have radius 14 against the smile's 9 around the same centres, and the mouths overlap,
// so one sample point per feature serves both expressions.
Color4B surprise(int x, int y) {
    if (inCircle(x, y, 125, 100, 14) || inCircle(x, y, 175, 100, 14)) return kWideEye;
    if (inCircle(x, y, 150, 145, 10)) return kMouth;
    return kClear;
}

// Pads to two digits, so 1 gives ch01.png. Bodies and expressions share this folder and one
// numbering.
std::string chFile(int no) {
    char name[64];
    std::snprintf(name, sizeof name, "Assets/c009/images/ch/ch%02d.png", no);
    return name;
}

class ChrCtrlTest : public stagetest::StagePictureTest {
protected:
    void SetUp() override {
        StagePictureTest::SetUp();
        // Coats 0 to 2 become bodies 1 to 3, hence the coat + 1. Numbers 50 and 60 must stay
        // without a file, since the missing-picture test relies on them.
        for (int coat = 0; coat < 3; ++coat)
            picture(chFile(coat + 1), kW, kH, [coat](int x, int y) { return body(coat, x, y); });
        picture(chFile(11), kW, kH, smile);
        picture(chFile(12), kW, kH, surprise);
        // Fully transparent, so it cannot change a body's pixels wherever it is drawn over one.
        flatPicture(ChrCtrl::kNoExpressionFile, 4, 4, kClear);
        chr.prepare(0, 0, 35, layer, 1334);
        // Each step() advances chr by one sixtieth of a second through this hook. Other
        // controllers created inside a test are not updated by it.
        onUpdate([this] { chr.update(1.0f / 60); });
    }
    // Where a point of the portrait picture (x, y from its top left) lands on the stage
    // for a portrait at `pos` standing on y = baseY.
    static engine::Vec2 stagePoint(float centreX, int x, int y, float baseY = 0) {
        // Picture rows count downwards and stage rows upwards, so y is flipped; the half aims at
        // the middle of a pixel. For centre 667, picture point (150, 400) gives 667 - 150 + 150 +
        // 0.5 = 667.5 and 500 - 400 - 0.5 = 99.5.
        return {centreX - kW / 2.0f + static_cast<float>(x) + 0.5f, baseY + kH - static_cast<float>(y) - 0.5f};
    }
    // Returns how many steps it took to become idle. The limit ends the loop when a transition
    // never finishes, so the caller's count check fails instead of the test hanging.
    int frames(int limit = 200) {
        int n = 0;
        while (chr.isBusy() && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    // Null while there is no portrait. Callers that use the result directly must have set an image
    // first.
    engine::Sprite* shown() const { return chr.getRenderTexture() ? chr.getRenderTexture()->getSprite() : nullptr; }

    ChrCtrl chr;
};

TEST_F(ChrCtrlTest, StandsAtItsPositionOnTheBaseLine) {
    struct Case {
        int baseX, baseY, pos;
        float centreX;
    };
    // Positions 0, 1 and 2 stand 350 apart around the stage's middle, 667. Positions outside that
    // range, here 7 and -1, land in the centre. The base offset is added afterwards: 317 + 20 =
    // 337 and 1017 - 20 = 997.
    const Case cases[] = {
        {0, 0, 0, 317}, {0, 0, 1, 667}, {0, 0, 2, 1017}, {0, 0, 7, 667}, {0, 0, -1, 667},
        {20, 40, 0, 337}, {-20, 100, 2, 997},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        // Detaches the previous case's portrait, which would otherwise still be lit and widen the
        // measured box.
        layer->removeAllChildren();
        chr.prepare(c.baseX, c.baseY, 35, layer, 1334);
        EXPECT_EQ(chr.getPosition(), ChrCtrl::POSITION_CENTRE);
        chr.setImage(1, c.pos, 0);
        EXPECT_FLOAT_EQ(chr.getDispPos(), c.centreX);
        auto shot = draw();
        const rendertest::LitBox box = rendertest::litBox(shot.get(), 20);
        ASSERT_GT(box.count, 0);
        EXPECT_NEAR((box.minX + box.maxX) / 2, c.centreX, 1);
        EXPECT_NEAR(box.minY, static_cast<float>(c.baseY), 1) << "stands on the base line";
        EXPECT_NEAR(box.maxY, static_cast<float>(c.baseY) + kH - 40, 1) << "the head's top";
        const engine::Vec2 coat = stagePoint(c.centreX, 150, 400, static_cast<float>(c.baseY));
        EXPECT_TRUE(near(at(shot, coat.x, coat.y), kCoats[0]));
    }
    ASSERT_NE(chr.getRenderTexture(), nullptr);
    EXPECT_EQ(chr.getRenderTexture()->getLocalZOrder(), 35);
    EXPECT_EQ(chr.getRenderTexture()->getContentSize(), engine::Size(1334, 750));
    EXPECT_EQ(chr.getRenderTexture()->getPosition(), engine::Vec2(667, 375));
    EXPECT_EQ(chr.getWidth(), 1334);
}

struct Effect {
    const char* name;
    int effect;
    int frames;
    bool fades;
};

// Effect numbers outside 0 to 8 behave like 0. Even an image shown at once keeps the controller
// busy for one frame, so 1 in the frames column also marks these cases.
const Effect kEffects[] = {
    {"AtOnce", 0, 1, false},   {"Busy20_1", 1, 20, false}, {"Busy20_2", 2, 20, false},
    {"Busy10", 3, 10, false},  {"Busy24_4", 4, 24, false}, {"Busy24_5", 5, 24, false},
    {"Busy24_6", 6, 24, false}, {"Busy24_7", 7, 24, false}, {"FadeIn", 8, 24, true},
    {"BelowRangeIsAtOnce", -1, 1, false}, {"AboveRangeIsAtOnce", 9, 1, false},
};

// Test lists show the case by its name.
void PrintTo(const Effect& c, std::ostream* os) { *os << c.name; }

class ChrCtrlEffectTest : public ChrCtrlTest, public ::testing::WithParamInterface<Effect> {};

// Splits the run into half, all but one, and the last frame. A 24-frame effect steps 12, then 11
// and is still busy, then 1 and is idle. With one frame the first step count is 0, so the opacity
// is read before any frame has passed.
TEST_P(ChrCtrlEffectTest, ShowsAtOnceOrFadesAndIsBusyForItsFrames) {
    const Effect& e = GetParam();
    chr.setImage(2, ChrCtrl::POSITION_CENTRE, e.effect);
    EXPECT_EQ(chr.getEffect(), e.frames == 1 ? 0 : e.effect);
    EXPECT_TRUE(chr.isBusy());
    step(e.frames / 2);
    const int opacity = shown()->getOpacity();
    EXPECT_NEAR(opacity, e.fades ? 128 : 255, 1);
    auto shot = draw();
    const engine::Vec2 coat = stagePoint(667, 150, 400);
    // The stage behind is black, so a fading coat is its colour scaled by the opacity. At 128 the
    // second coat's green is 160 * 128 / 255 = 80.
    EXPECT_TRUE(near(at(shot, coat.x, coat.y),
                     {static_cast<std::uint8_t>(kCoats[1].r * opacity / 255),
                      static_cast<std::uint8_t>(kCoats[1].g * opacity / 255),
                      static_cast<std::uint8_t>(kCoats[1].b * opacity / 255), 255},
                     3));
    if (e.frames > 1) {
        step(e.frames - e.frames / 2 - 1);
        EXPECT_TRUE(chr.isBusy()) << "one frame before the end";
    }
    step();
    EXPECT_FALSE(chr.isBusy());
    EXPECT_EQ(shown()->getOpacity(), 255);
    EXPECT_EQ(chr.getCompositionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Effects, ChrCtrlEffectTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<Effect>& info) { return info.param.name; });

TEST_F(ChrCtrlTest, ClearingRemovesThePortraitAndPurgesOnlyWhenAsked) {
    struct Case {
        const char* name;
        int effect;
        bool purge;
        int frames;
        int opacityHalfWay;
        bool texturesStay;
    };
    // A purge takes effect only together with effect 0; the last case asks for one with a 20-frame
    // transition and the textures stay. Clearing with effect 0 leaves the controller idle straight
    // away, unlike setting an image with effect 0, which is busy for a frame.
    const Case cases[] = {
        {"fade out", 8, false, 24, 128, true},
        {"at once with purge", 0, true, 0, 0, false},
        {"at once without", 0, false, 0, 0, true},
        {"kept for 10 frames", 3, false, 10, 255, true},
        {"no purge after a transition", 1, true, 20, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chr.setImage(3, ChrCtrl::POSITION_RIGHT, 0);
        chr.setExpression(12);
        step();
        ASSERT_TRUE(cached(chFile(3)));
        ASSERT_TRUE(cached(chFile(12)));
        // This reference keeps the render texture alive after the controller lets go of it, so its
        // parent can still be read below.
        const engine::RefPtr<engine::RenderTexture> rt = chr.getRenderTexture();
        chr.clearImage(c.effect, c.purge);
        if (c.frames == 0) {
            EXPECT_FALSE(chr.isBusy());
        } else {
            step(c.frames / 2);
            EXPECT_NEAR(rt->getSprite()->getOpacity(), c.opacityHalfWay, 1);
            EXPECT_EQ(rt->getParent(), layer);
            EXPECT_EQ(frames(), c.frames - c.frames / 2);
        }
        EXPECT_EQ(rt->getParent(), nullptr);
        EXPECT_EQ(chr.getRenderTexture(), nullptr);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        EXPECT_EQ(cached(chFile(3)), c.texturesStay);
        EXPECT_EQ(cached(chFile(12)), c.texturesStay);
        EXPECT_EQ(chr.getBodyNo(), c.texturesStay ? 3 : 0);
        // Empties the cache so that textures kept by this case cannot satisfy the checks of the
        // next one.
        engine::TextureCache::getInstance()->removeAllTextures();
    }
}

// The pictures are drawn into the render texture only when the body or the expression
// changes; frames in between compose nothing.
TEST_F(ChrCtrlTest, ComposesTheExpressionOverTheBodyOnlyWhenOneChanges) {
    // The cheek at (100, 130) lies on the head but outside the eyes and mouths, so it must stay
    // skin whatever the expression.
    const engine::Vec2 eye = stagePoint(667, 125, 100), mouth = stagePoint(667, 150, 143),
                       cheek = stagePoint(667, 100, 130);
    struct Check {
        const char* what;
        int expression;  // -1: setImage only
        Color4B eye, mouth;
    };
    const Check checks[] = {
        {"no expression", -1, kSkin, kSkin},
        {"smile", 11, kEye, kMouth},
        {"surprise", 12, kWideEye, kMouth},
        {"back to none", 0, kSkin, kSkin},
        {"smile again", 11, kEye, kMouth},
    };
    int compositions = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        if (c.expression < 0)
            chr.setImage(1, ChrCtrl::POSITION_CENTRE, 8);
        else
            chr.setExpression(c.expression);
        // The count must rise inside the setter, before any frame runs, and going back to
        // expression 0 counts as a change too. The 30 steps that follow outlast the 24-frame fade,
        // so the colours are read at full opacity.
        EXPECT_EQ(chr.getCompositionCount(), ++compositions);
        step(30);
        EXPECT_EQ(chr.getCompositionCount(), compositions) << "nothing changed in these frames";
        auto shot = draw();
        EXPECT_TRUE(near(at(shot, eye.x, eye.y), c.eye));
        EXPECT_TRUE(near(at(shot, mouth.x, mouth.y), c.mouth));
        EXPECT_TRUE(near(at(shot, cheek.x, cheek.y), kSkin));
        EXPECT_EQ(layer->getChildrenCount(), 1u) << "one picture on the stage";
    }
    EXPECT_EQ(chr.getExprNo(), 11);
    EXPECT_FALSE(chr.isBusy()) << "an expression changes no state";
}

TEST_F(ChrCtrlTest, AMissingPictureDrawsNothingForItselfAndSaysWhich) {
    const engine::Vec2 eye = stagePoint(667, 125, 100), coat = stagePoint(667, 150, 400);
    struct Case {
        const char* name;
        int body;        // 0: no setImage
        int expression;  // -1: no setExpression
        const char* logged;
        Color4B eye, coat;
    };
    const Color4B black{0, 0, 0, 255};
    // Each picture fails on its own: a missing expression leaves the body visible, and an
    // expression without a body still draws its eyes on the black stage.
    const Case cases[] = {
        {"missing body", 50, -1, "ch50.png", black, black},
        {"missing expression", 1, 60, "ch60.png", kSkin, kCoats[0]},
        {"expression without a body", 0, 11, "without a body", kEye, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->removeAllChildren();
        chr.prepare(0, 0, 35, layer, 1334);
        engine::Log::clearCaptured();
        // Effect 1 shows the picture at full opacity from the start, so pixels can be read without
        // stepping while the 20 frames remain to be counted.
        if (c.body != 0) chr.setImage(c.body, ChrCtrl::POSITION_CENTRE, 1);
        if (c.expression >= 0) chr.setExpression(c.expression);
        const auto lines = logLines("ChrCtrl:");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_EQ(logLines("texture:").size(), 0u) << "one line, not two";
        auto shot = draw();
        EXPECT_TRUE(near(at(shot, eye.x, eye.y), c.eye));
        EXPECT_TRUE(near(at(shot, coat.x, coat.y), c.coat));
        EXPECT_EQ(frames(), c.body != 0 ? 20 : 0) << "the transition runs as with a picture";
    }
}

TEST_F(ChrCtrlTest, ANewTransitionFinishesTheRunningOneAtOnce) {
    chr.setImage(1, ChrCtrl::POSITION_LEFT, 8);
    step(5);
    const engine::RefPtr<engine::RenderTexture> first = chr.getRenderTexture();
    // Starts 5 frames into a 24-frame fade-in. The running transition is completed on the spot, so
    // the old portrait leaves the layer and the new one begins at opacity 0.
    chr.setImage(2, ChrCtrl::POSITION_RIGHT, 8);
    EXPECT_EQ(first->getParent(), nullptr) << "the old portrait is gone";
    EXPECT_EQ(first->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(shown()->getOpacity(), 0);
    step(5);
    chr.clearImage(8, false);
    EXPECT_EQ(shown()->getOpacity(), 255) << "the fade-in ends before the fade-out starts";
    step(5);
    EXPECT_LT(shown()->getOpacity(), 255);
    // Interrupts a fade-out this time. The clearing portrait must be gone at once, leaving one
    // child, and the 10 frames belong to the new effect alone.
    chr.setImage(3, ChrCtrl::POSITION_CENTRE, 3);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(shown()->getOpacity(), 255);
    EXPECT_EQ(frames(), 10);
    EXPECT_EQ(chr.getBodyNo(), 3);
    EXPECT_EQ(chr.getPosition(), ChrCtrl::POSITION_CENTRE);
}

TEST_F(ChrCtrlTest, RemovingWithAPurgeDropsTheBodyAndTheExpression) {
    chr.setImage(2, ChrCtrl::POSITION_LEFT, 0);
    chr.setExpression(11);
    // Without a purge the body number and the textures survive, which lets the next
    // setExpression() bring the portrait back. With one, both numbers return to 0.
    chr.removeCh(false);
    EXPECT_TRUE(cached(chFile(2)));
    EXPECT_EQ(chr.getBodyNo(), 2);
    chr.setExpression(11);  // the body is composed again from its number
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    chr.removeCh(true);
    EXPECT_FALSE(cached(chFile(2)));
    EXPECT_FALSE(cached(chFile(11)));
    EXPECT_EQ(chr.getBodyNo(), 0);
    EXPECT_EQ(chr.getExprNo(), 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(chr.getChFileName(7), "Assets/c009/images/ch/ch07.png");
}

// Three portraits with their expressions over a background, as the stage shows them.
TEST_F(ChrCtrlTest, ThreePortraitsStandSideBySide) {
    // The gradient's red runs from 60 to 139 and its green stays 20 lower, so no background pixel
    // is near black and the gap check below cannot mistake it for an empty stage.
    picture("Assets/c009/images/bg/bg01.png", 1334, 750, [](int x, int y) {
        const auto v = static_cast<std::uint8_t>(60 + y * 80 / 750);
        return x % 160 < 4 ? Color4B{90, 70, 50, 255} : Color4B{v, static_cast<std::uint8_t>(v - 20), 40, 255};
    });
    BgCtrl bg;
    bg.prepare(0, 0, 30, layer);
    bg.setImage(1, 0, 0, 0);
    ChrCtrl left, right;
    left.prepare(0, 0, 35, layer, 1334);
    right.prepare(0, 0, 35, layer, 1334);
    left.setImage(1, ChrCtrl::POSITION_LEFT, 0);
    left.setExpression(11);
    chr.setImage(2, ChrCtrl::POSITION_CENTRE, 0);
    chr.setExpression(12);
    right.setImage(3, ChrCtrl::POSITION_RIGHT, 0);
    right.setExpression(11);
    step();
    auto shot = draw("ChrCtrl.threePortraits");
    const float centres[] = {317, 667, 1017};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 coat = stagePoint(centres[i], 150, 420), face = stagePoint(centres[i], 100, 130);
        EXPECT_TRUE(near(at(shot, coat.x, coat.y), kCoats[i])) << i;
        EXPECT_TRUE(near(at(shot, face.x, face.y), kSkin)) << i;
    }
    // 492 is halfway between the centres 317 and 667. The left picture ends at 467 and the middle
    // one starts at 517, so this point lies in the gap.
    const engine::Vec2 between = stagePoint(492, 150, 150);
    EXPECT_FALSE(near(at(shot, between.x, between.y), {0, 0, 0, 255}, 10)) << "the background shows between them";
}

}  // namespace

namespace {

// The game's own stand-in for "no expression" must leave a body exactly as it is.
TEST(ChrCtrlAssets, TheNoExpressionPictureIsClear) {
    const std::string path = std::string(MIROKAN_SOURCE_DIR) + "/assets/" + ChrCtrl::kNoExpressionFile;
    engine::SurfacePtr picture = engine::loadPicture(path, path);
    ASSERT_TRUE(picture);
    engine::SurfacePtr argb = engine::toArgb8888(picture.get());
    // An empty picture would have no opaque pixels either, so its size is checked before counting.
    ASSERT_TRUE(argb && argb->w > 0 && argb->h > 0);
    int opaque = 0;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x) opaque += engine::readSurfacePixel(argb.get(), x, y).a != 0;
    EXPECT_EQ(opaque, 0);
}

}  // namespace
