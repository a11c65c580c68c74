/*
 * Checks how the background controller changes, clears, pans, finds and releases its pictures. The
 * fixture generates the picture files and calls the controller's update on each step, so a test
 * asks for a change, steps a known number of frames and then compares state, child counts and
 * drawn pixels. The two main pictures have patterns that differ at the probed points, which lets a
 * pixel tell which picture is showing there. During a transition the old and the new picture are
 * both in the layer; once it ends only the new one may remain, and the old texture must have left
 * the cache.
 */
#include "stage/BgCtrl.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/nodes/ClippingRectangleNode.h"
#include "app/MoGlobalData.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "stage/StagePictureFixture.h"

using engine::Color4B;
using rendertest::near;

namespace {

// These must equal the paths the controller builds for numbers 1 and 2, since they are used both
// to write the files and to ask the texture cache about them.
constexpr const char* kBg1 = "Assets/c009/images/bg/bg01.png";
constexpr const char* kBg2 = "Assets/c009/images/bg/bg02.png";

// Background 1: navy with light vertical lines every 100 pixels.
Color4B navy(int x, int) { return x % 100 < 4 ? Color4B{200, 210, 230, 255} : Color4B{20, 40, 110, 255}; }
// Background 2: amber with dark horizontal bands every 80 rows.
Color4B amber(int, int y) { return y % 80 < 8 ? Color4B{120, 60, 20, 255} : Color4B{230, 150, 40, 255}; }

// The colour expected from an opaque background with a partly opaque picture over it. At opacity
// 128, a red of 230 over 20 gives (230 * 128 + 20 * 127) / 255 = 125.
Color4B mix(Color4B over, Color4B under, int opacity) {
    auto ch = [opacity](int a, int b) { return static_cast<std::uint8_t>((a * opacity + b * (255 - opacity)) / 255); };
    return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), 255};
}

class BgCtrlTest : public stagetest::StagePictureTest {
protected:
    // The pictures are written before a test can ask for them, and the layer from the base set-up
    // is handed over with 30 as the base z order. Registering update here is what makes step()
    // advance the controller.
    void SetUp() override {
        StagePictureTest::SetUp();
        picture(kBg1, 1334, 750, navy);
        picture(kBg2, 1334, 750, amber);
        bg.prepare(0, 0, 30, layer);
        onUpdate([this] { bg.update(1.0f / 60); });
    }
    // Background 1 shown and its cut finished.
    void showFirst() {
        // Effect 0 is a cut, which still takes one frame before the controller is idle.
        bg.setImage(1, 0, 0, 0);
        step();
        ASSERT_FALSE(bg.isBusy());
    }
    // The design point (x, yUp) shows background 1 or 2 as its picture has it there.
    static Color4B expected(int no, float x, float yUp) {
        // Design coordinates count up from the bottom and picture rows down from the top, so a
        // height of 390 is row 360. This holds only for a 1334 x 750 picture at its normal place,
        // without offset or scaling.
        const int px = static_cast<int>(x), py = static_cast<int>(750 - yUp);
        return no == 1 ? navy(px, py) : amber(px, py);
    }
    // Counts the steps until the controller is idle. The limit is well above the longest
    // transition, 61 frames, and keeps a stuck one from looping forever.
    int frames(int limit = 200) {
        int n = 0;
        while (bg.isBusy() && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    // Takes a RefPtr because the question is often asked after the controller has let go of the
    // sprite; the reference keeps it alive so that its parent can still be read.
    bool inLayer(const engine::RefPtr<engine::Sprite>& node) const { return node->getParent() == layer; }

    BgCtrl bg;
};

// Effects grouped by what is on the screen half way, which decides the pixels to check. With Over
// the new picture covers the old one from the start, and the old one merely stays beneath it until
// the frames are used up.
enum class Look { Cut, Over, OneStrip, TenStrips, CrossFade };

struct Transition {
    const char* name;
    int effect;
    // Steps from setImage until the controller is no longer busy.
    int frames;
    Look look;
};

const Transition kTransitions[] = {
    {"Cut", 0, 1, Look::Cut},
    {"ShowOver20", 1, 20, Look::Over},
    {"OneStripWipe", 2, 30, Look::OneStrip},
    {"TenStripWipe", 3, 61, Look::TenStrips},
    {"ShowOver32_4", 4, 32, Look::Over},
    {"ShowOver32_5", 5, 32, Look::Over},
    {"ShowOver32_6", 6, 32, Look::Over},
    {"ShowOver32_7", 7, 32, Look::Over},
    {"CrossFade", 8, 24, Look::CrossFade},
    {"BelowRangeIsCut", -1, 1, Look::Cut},
    {"AboveRangeIsCut", 9, 1, Look::Cut},
};

// Test lists show the case by its name.
void PrintTo(const Transition& c, std::ostream* os) { *os << c.name; }

class BgCtrlTransitionTest : public BgCtrlTest, public ::testing::WithParamInterface<Transition> {};

// Each transition from background 1 to 2: its frame count, what it shows half way
// (kept as a picture), and that the old picture and the strips go when it ends.
TEST_P(BgCtrlTransitionTest, RunsItsFramesAndShowsItsLookHalfWay) {
    const Transition& t = GetParam();
    showFirst();
    const engine::RefPtr<engine::Sprite> old = bg.getSprite();  // kept alive to ask where it is
    bg.setImage(2, t.effect, 0, 0);
    // Numbers outside 0 to 8 are not kept as given: the controller reports effect 0 for them.
    EXPECT_EQ(bg.getEffect(), t.look == Look::Cut ? 0 : t.effect);
    EXPECT_TRUE(bg.isBusy());
    engine::Sprite* incoming = bg.getSprite();
    ASSERT_NE(incoming, nullptr);
    // The new picture goes one above the base order of 30, where the old one stays, so it is drawn
    // over it.
    EXPECT_EQ(incoming->getLocalZOrder(), 31);
    if (t.look == Look::Cut) {
        EXPECT_EQ(bg.getOutgoing(), nullptr);
        EXPECT_FALSE(inLayer(old)) << "a cut removes the old picture at once";
    } else {
        EXPECT_EQ(bg.getOutgoing(), old.get());
        EXPECT_EQ(old->getLocalZOrder(), 30);
    }

    // Integer division: 61 frames give 30, and the single frame of a cut gives 0, so a cut is
    // drawn before any step and must already show the new picture.
    const int mid = t.frames / 2;
    step(mid);
    auto shot = draw(std::string("BgCtrl.") + t.name + "_mid");
    // Height 390 is row 360, and 360 % 80 = 40, clear of the dark bands in background 2.
    const float y = 390;
    switch (t.look) {
        case Look::Cut:
        case Look::Over:
            for (float x : {50.f, 667.f, 1300.f})
                EXPECT_TRUE(near(at(shot, x, y), expected(2, x, y))) << x;
            break;
        // The sprite itself is hidden during a wipe and the picture is seen through the clip.
        // After 15 of 30 frames the clip is 667 wide, so 660 shows the new picture and 675 still
        // the old.
        case Look::OneStrip: {
            EXPECT_FALSE(incoming->isVisible());
            ASSERT_NE(bg.getStripClip(0), nullptr);
            EXPECT_EQ(bg.getStripClip(1), nullptr);
            EXPECT_FLOAT_EQ(bg.getStripClip(0)->getClippingRegion().size.width, 667);
            for (float x : {10.f, 660.f}) EXPECT_TRUE(near(at(shot, x, y), expected(2, x, y))) << x;
            for (float x : {675.f, 1320.f}) EXPECT_TRUE(near(at(shot, x, y), expected(1, x, y))) << x;
            break;
        }
        // Ten strips of 1334 / 10 = 133.4 open together. After 30 frames each must be 66.7 wide,
        // exactly half; 30 / 61 of the width would be about 65.6 and fail the tolerance. Hence 20
        // into a strip is new and 110 is still old.
        case Look::TenStrips: {
            EXPECT_FALSE(incoming->isVisible());
            const float w = 133.4f;
            for (int i = 0; i < 10; ++i) {
                ASSERT_NE(bg.getStripClip(i), nullptr);
                EXPECT_NEAR(bg.getStripClip(i)->getClippingRegion().size.width, w / 2, 0.01f) << i;
                const float left = static_cast<float>(i) * w;
                EXPECT_TRUE(near(at(shot, left + 20, y), expected(2, left + 20, y))) << i;
                EXPECT_TRUE(near(at(shot, left + 110, y), expected(1, left + 110, y))) << i;
            }
            break;
        }
        case Look::CrossFade: {
            // 12 of 24 frames give 127.5, so either rounding is accepted, and the blend below is
            // worked out from the opacity actually set.
            const int opacity = incoming->getOpacity();
            EXPECT_NEAR(opacity, 128, 1);
            for (float x : {50.f, 667.f})
                EXPECT_TRUE(near(at(shot, x, y), mix(expected(2, x, y), expected(1, x, y), opacity), 3)) << x;
            break;
        }
    }

    // Stops one frame short of the end, so that the single step after it proves the exact length.
    // For a cut this is 1 - 0 - 1 = 0 steps.
    step(t.frames - mid - 1);
    EXPECT_TRUE(bg.isBusy()) << "one frame before the end";
    EXPECT_EQ(t.look != Look::Cut, inLayer(old));
    step();
    // Everything temporary must go on this one frame: old sprite, strips and hidden state. A wipe
    // that left the new sprite invisible would show nothing once its strips were removed.
    EXPECT_FALSE(bg.isBusy());
    EXPECT_FALSE(inLayer(old));
    EXPECT_EQ(bg.getOutgoing(), nullptr);
    EXPECT_EQ(bg.getStripClip(0), nullptr);
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_EQ(incoming->getOpacity(), 255);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    auto done = draw();
    for (float x : {10.f, 667.f, 1320.f}) EXPECT_TRUE(near(at(done, x, y), expected(2, x, y))) << x;
}

INSTANTIATE_TEST_SUITE_P(Effects, BgCtrlTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& info) { return info.param.name; });

// Only the cross-fade dims a picture that is being cleared. The wipes and the show-over effects
// keep it at full opacity for their frames and then drop it, while a cut or a number out of range
// removes it without waiting for a frame.
TEST_F(BgCtrlTest, ClearingKeepsOrFadesThePictureForItsFramesThenRemovesIt) {
    struct Case {
        int effect;
        int frames;
        int opacityHalfWay;
    };
    const Case cases[] = {{0, 0, 0}, {8, 24, 128}, {3, 61, 255}, {1, 20, 255}, {12, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        showFirst();
        const engine::RefPtr<engine::Sprite> shown = bg.getSprite();
        bg.clearImage(c.effect);
        EXPECT_EQ(bg.getCurNo(), 0);
        if (c.frames == 0) {
            EXPECT_FALSE(bg.isBusy()) << "an immediate clear";
            EXPECT_EQ(bg.getSprite(), nullptr);
            EXPECT_EQ(layer->getChildrenCount(), 0u);
            continue;
        }
        step(c.frames / 2);
        EXPECT_NEAR(shown->getOpacity(), c.opacityHalfWay, 1);
        EXPECT_TRUE(inLayer(shown));
        // The remaining half: for 61 frames, 30 have passed and 31 are left.
        EXPECT_EQ(frames(), c.frames - c.frames / 2);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        EXPECT_EQ(bg.getSprite(), nullptr);
    }
}

// The scale comes from the width alone: 1334 / 667 = 2, even though 500 rows then become 1000. The
// centre is (667 + baseX - x, 375 + baseY + y), so the third case gives 667 + 10 + 30 = 707 and
// 375 - 20 - 40 = 315. Note that the base x and the x offset act in opposite directions.
TEST_F(BgCtrlTest, FillsTheVisibleWidthAndPlacesByTheOffsets) {
    struct Case {
        int baseX, baseY, x, y;
        int pictureWidth, pictureHeight;
        float scale;
        engine::Vec2 centre;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1334, 750, 1, {667, 375}},
        {0, 0, 100, 50, 1334, 750, 1, {567, 425}},  // larger x to the left, larger y up
        {10, -20, -30, -40, 667, 500, 2, {707, 315}},
        {0, 0, 0, 0, 2668, 1500, 0.5f, {667, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        flatPicture("Assets/c009/images/bg/bg07.png", c.pictureWidth, c.pictureHeight, {0, 200, 0, 255});
        // Each case rewrites the same file in another size, so a texture cached from the previous
        // case would give the wrong width and scale.
        engine::TextureCache::getInstance()->removeAllTextures();
        bg.prepare(c.baseX, c.baseY, 30, layer);
        layer->removeAllChildren();
        bg.setImage(7, 0, c.x, c.y);
        ASSERT_NE(bg.getSprite(), nullptr);
        EXPECT_FLOAT_EQ(bg.getSprite()->getScale(), c.scale);
        EXPECT_EQ(bg.getSprite()->getPosition(), c.centre);
    }
}

// A wipe reveals the picture exactly where it will stand once the wipe ends, whatever
// its size and offset.
TEST_F(BgCtrlTest, WipeStripsShowThePictureWhereItWillStand) {
    // Red follows x and green follows y, so a strip drawn with the wrong shift or scale shows the
    // wrong colour. At 667 wide the picture is doubled, and the offset puts its centre at 567, its
    // right edge at 1234.
    picture("Assets/c009/images/bg/bg03.png", 667, 500, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 255 / 667), static_cast<std::uint8_t>(y * 255 / 500), 90, 255};
    });
    showFirst();
    bg.setImage(3, 3, 100, 30);
    // 60 of the 61 frames, the last moment at which the strips are still what is drawn.
    step(60);
    ASSERT_TRUE(bg.isBusy());
    auto wiping = draw();
    step();
    ASSERT_FALSE(bg.isBusy());
    auto shown = draw();
    // Almost all of each strip is revealed one frame before the end.
    for (int i = 0; i < 10; ++i) {
        const float x = static_cast<float>(i) * 133.4f + 20;  // the picture ends at 1234
        for (float y : {100.f, 375.f, 700.f})
            EXPECT_TRUE(near(at(wiping, x, y), colourAt(shown, x, y), 6)) << i << " " << y;
    }
}

TEST_F(BgCtrlTest, PansWithEaseInOutWithoutBeingBusy) {
    showFirst();
    bg.moveImage(100, 0, 60);
    // A pan does not count as busy, so code that waits for the controller will not wait for a pan.
    EXPECT_FALSE(bg.isBusy());
    step(30);
    EXPECT_NEAR(bg.getSprite()->getPositionX(), 617, 0.01f) << "half way at half time";
    step(15);
    // Three quarters of the way in time: a quarter is left, doubled to 0.5, squared and halved to
    // 0.125, so 87.5 of the 100 pixels are done and x is 579.5.
    EXPECT_NEAR(bg.getSprite()->getPositionX(), 667 - 100 * (1 - 0.5f * 0.5f * 0.5f), 0.05f);
    step(15);
    EXPECT_FLOAT_EQ(bg.getSprite()->getPositionX(), 567);
    EXPECT_FLOAT_EQ(bg.getSprite()->getPositionY(), 375);
    auto shot = draw();
    // The picture's right edge has moved from 1334 to 1234, which leaves x 1300 black.
    EXPECT_TRUE(near(at(shot, 1300, 390), {0, 0, 0, 255})) << "the right edge is uncovered";

    // A new pan takes over from the running one.
    bg.moveImage(0, -100, 20);
    step(10);
    // Pan targets are offsets from the normal place, not from where the picture is now, so (0, 0)
    // brings it back to (667, 375).
    bg.moveImage(0, 0, 20);
    step(20);
    EXPECT_EQ(bg.getSprite()->getPosition(), engine::Vec2(667, 375));
    // Runs on past the end: if the replaced pan were still active, it would pull the picture away
    // again.
    step(20);
    EXPECT_EQ(bg.getSprite()->getPosition(), engine::Vec2(667, 375));

    bg.clearImage(0);
    bg.moveImage(10, 10, 10);  // nothing to move
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(BgCtrlTest, ReplacedPicturesLeaveTheTextureCache) {
    showFirst();
    EXPECT_TRUE(cached(kBg1));
    bg.setImage(2, 8, 0, 0);
    // 23 of the cross-fade's 24 frames. The old texture is still being drawn, so it may only leave
    // the cache on the last one.
    step(23);
    EXPECT_TRUE(cached(kBg1)) << "still shown";
    step();
    EXPECT_FALSE(cached(kBg1));
    EXPECT_TRUE(cached(kBg2));

    // Old and new picture share one file here. Dropping the old one's texture as usual would drop
    // the one on the screen too.
    bg.setImage(2, 1, 0, 0);  // the same number again
    step(20);
    EXPECT_FALSE(bg.isBusy());
    EXPECT_TRUE(cached(kBg2));

    bg.clearImage(8);
    step(24);
    EXPECT_FALSE(cached(kBg2)) << "a cleared picture goes when its fade ends";

    bg.setImage(1, 0, 0, 0);
    step();
    bg.clearImage(0);
    EXPECT_FALSE(cached(kBg1)) << "at once";

    bg.removeBgTexture(0);  // no picture: nothing to drop
    bg.removeBgTexture(-3);
}

// The extension is tried before the place: a jpg is looked for in the cache folder and then the
// assets, and only if neither has one is the png looked for in the same order. That is why a jpg
// in the cache beats a png in the assets.
TEST_F(BgCtrlTest, FindsTheJpgBeforeThePngThroughTheSearchPathsAndTheCacheFolder) {
    struct Case {
        const char* name;
        bool jpgInAssets, pngInAssets, jpgInCache, pngInCache;
        Color4B shows;
    };
    const Color4B jpgAssets{250, 0, 0, 255}, pngAssets{0, 250, 0, 255}, jpgCache{0, 0, 250, 255},
        pngCache{250, 250, 0, 255};
    const Case cases[] = {
        {"both in the assets", true, true, false, false, jpgAssets},
        {"png only", false, true, false, false, pngAssets},
        {"cache folder only", false, false, false, true, pngCache},
        {"jpg in the cache beats png in the assets", false, true, true, false, jpgCache},
        {"the cache folder comes before the resource root", true, false, true, false, jpgCache},
    };
    int no = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh number for each case, from 11 on, so that no file or texture of an earlier case
        // can be found instead.
        ++no;
        const std::string name = "Assets/c009/images/bg/bg" + std::to_string(no);
        if (c.jpgInAssets) flatPicture(name + ".jpg", 64, 36, jpgAssets);
        if (c.pngInAssets) flatPicture(name + ".png", 64, 36, pngAssets);
        if (c.jpgInCache) flatPicture(name + ".jpg", 64, 36, jpgCache, true);
        if (c.pngInCache) flatPicture(name + ".png", 64, 36, pngCache, true);
        bg.setImage(no, 0, 0, 0);
        step();
        auto shot = draw();
        // The wide tolerance allows for the jpg files, whose compression shifts colours slightly.
        EXPECT_TRUE(near(at(shot, 667, 375), c.shows, 8));
        bg.removeBgTexture(no);
        EXPECT_FALSE(cached(name + (c.jpgInAssets || c.jpgInCache ? ".jpg" : ".png")))
            << "the purge drops the file that was shown";
    }
    // Numbers are padded to two digits, and the folder follows the current story number, as the
    // change to 17 shows.
    EXPECT_EQ(bg.getBgFileName(4, "jpg"), "Assets/c009/images/bg/bg04.jpg");
    MoGlobalData::setStoryNo(PHASE_ADV_17);
    EXPECT_EQ(bg.getBgFileName(12, "png"), "Assets/c017/images/bg/bg12.png");
}

// A script waiting for the transition must get the same timing whether or not the file exists: 24
// frames for effect 8 and one for a cut. The old picture still goes, along with its texture, and
// the missing number stays the current one.
TEST_F(BgCtrlTest, AMissingBackgroundEndsItsTransitionWithoutAPictureAndSaysWhich) {
    showFirst();
    const engine::RefPtr<engine::Sprite> old = bg.getSprite();
    bg.setImage(42, 8, 0, 0);
    EXPECT_EQ(bg.getState(), BgCtrl::STATE_SHOWING) << "not waiting for a file nothing fetches";
    EXPECT_EQ(bg.getSprite(), nullptr);
    const auto lines = stagetest::StagePictureTest::logLines("BgCtrl:");
    // Both extensions were tried, but there is one line, and it names the png, the last one looked
    // for.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Assets/c009/images/bg/bg42.png"), std::string::npos) << lines[0];
    EXPECT_EQ(frames(), 24) << "the effect's frames, as with a picture";
    EXPECT_FALSE(inLayer(old));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(bg.getCurNo(), 42);
    EXPECT_FALSE(cached(kBg1));

    bg.setImage(43, 0, 0, 0);
    EXPECT_EQ(frames(), 1);
}

TEST_F(BgCtrlTest, AWaitingPictureIsTakenFromTheCacheFolder) {
    showFirst();
    bg.setImage(5, 8, 0, 0);
    bg.startLoad();
    EXPECT_EQ(bg.getState(), BgCtrl::STATE_LOADING);
    // Longer than the cross-fade's 24 frames, so the transition would be over if it advanced while
    // waiting.
    step(30);
    EXPECT_TRUE(bg.isBusy()) << "waiting does not advance";
    flatPicture("Assets/c009/images/bg/bg05.png", 1334, 750, {90, 0, 90, 255}, true);
    // The file has to be in the cache folder before this call, which takes the picture up at once
    // and starts the full 24 frames from zero opacity.
    bg.onSuccess({"bg05"});
    EXPECT_EQ(stagetest::StagePictureTest::logLines("Success:bg05").size(), 1u);
    ASSERT_NE(bg.getSprite(), nullptr);
    EXPECT_EQ(bg.getSprite()->getOpacity(), 0) << "then the cross-fade runs";
    EXPECT_EQ(frames(), 24);
    EXPECT_EQ(layer->getChildrenCount(), 1u);

    bg.finishLoad();  // nothing waits
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

// The offsets of the setImage that waited are where the late picture goes.
TEST_F(BgCtrlTest, AWaitingPictureIsPlacedWithTheOffsetsItWasAskedFor) {
    showFirst();
    bg.setImage(6, 0, 120, -45);
    bg.startLoad();
    flatPicture("Assets/c009/images/bg/bg06.png", 1334, 750, {0, 90, 90, 255}, true);
    bg.finishLoad();
    ASSERT_NE(bg.getSprite(), nullptr);
    EXPECT_EQ(bg.getSprite()->getPosition(), bg.placement(120, -45));
    // 667 - 120 = 547 and 375 - 45 = 330.
    EXPECT_EQ(bg.getSprite()->getPosition(), engine::Vec2(667 - 120, 375 - 45));
}

// The next transition ends the running one first: no old picture or strip is left behind.
TEST_F(BgCtrlTest, ANewTransitionFinishesTheRunningOneAtOnce) {
    struct Case {
        const char* name;
        int first;
        bool clearFirst;
        int next;
        bool clearNext;
    };
    const Case cases[] = {
        {"cross-fade then wipe", 8, false, 3, false},
        {"wipe then cross-fade", 3, false, 8, false},
        {"wipe then clear", 2, false, 8, true},
        {"fading clear then show", 8, true, 1, false},
        {"keeping clear then cut", 3, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->removeAllChildren();
        // Prepares afresh on an emptied layer, so that no case starts with sprites of the one
        // before.
        bg.prepare(0, 0, 30, layer);
        showFirst();
        if (c.clearFirst)
            bg.clearImage(c.first);
        else
            bg.setImage(2, c.first, 0, 0);
        // Five frames are well inside each first transition, the shortest being 24 frames.
        step(5);
        engine::Sprite* running = bg.getSprite();
        if (c.clearNext)
            bg.clearImage(c.next);
        else
            bg.setImage(1, c.next, 0, 0);
        // The plain pointer relies on the sprite staying in the layer as the old picture. That
        // holds because no case that begins with setImage goes on with a cut, which would remove
        // it at once.
        if (!c.clearFirst && running) {
            EXPECT_EQ(running->getOpacity(), 255) << "the first transition is complete";
            EXPECT_TRUE(running->isVisible());
        }
        frames();
        // One picture after a show and none after a clear; a higher count would be a sprite or
        // strip left from the interrupted transition.
        EXPECT_EQ(layer->getChildrenCount(), c.clearNext ? 0u : 1u);
        if (!c.clearNext) {
            EXPECT_EQ(bg.getSprite()->getOpacity(), 255);
            EXPECT_TRUE(bg.getSprite()->isVisible());
        }
    }
}

}  // namespace
