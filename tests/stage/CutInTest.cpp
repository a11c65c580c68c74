/*
 * Checks the cut-in band, a picture that opens from a thin line, holds, then grows and fades away.
 * The tests write their own pictures into the cache folder, start the band by number and advance
 * it frame by frame, reading the sprite's scale and opacity or the drawn pixels. Pictures must be
 * written before the start, which looks for the file at once and skips the band if it is missing
 * or damaged.
 */
#include "stage/CutIn.h"

#include <SDL2/SDL_image.h>

#include <filesystem>

#include "StageFxFixture.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"

using engine::Vec2;

namespace {

class CutInTest : public stagetest::StageFxTest {
protected:
    void SetUp() override {
        StageFxTest::SetUp();
        // The base set-up has to run first, because the layer handed over here comes from it.
        cut.prepare(0, 200, 45, stage);
    }
    // Actions advance before the controller's update, and every test here counts in these frames.
    void frame() {
        step();
        cut.update(1.0f / 60);
    }
    // The limit keeps a band that does not end from hanging the run; the count then differs from
    // the expected one and the test fails.
    int runToIdle(int limit = 1000) {
        int n = 0;
        while (cut.isBusy() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    /// A band picture: a crimson field with a white rim and pale stripes, so that its scale shows.
    void bandPicture(int number, int w = 1334, int h = 200) {
        // Asks the class itself for the path, so the picture lies where start() will look. The
        // first stripe spans x 40 to 63 and the rim is 6 pixels wide, which the pixel tests rely
        // on.
        const std::filesystem::path path = CutIn::pathFor(number);
        std::filesystem::create_directories(path.parent_path());
        engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        SDL_Rect inner{6, 6, w - 12, h - 12};
        SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, 170, 20, 40, 255));
        for (int x = 40; x < w - 40; x += 90) {
            SDL_Rect stripe{x, 30, 24, h - 60};
            SDL_FillRect(s.get(), &stripe, SDL_MapRGBA(s->format, 240, 200, 80, 255));
        }
        IMG_SavePNG(s.get(), path.string().c_str());
    }
    CutIn cut;
};

// Four digits are a minimum: 12 is padded with zeros, while 12345 keeps all five.
TEST_F(CutInTest, NamesItsPictureWithFourDigitsInTheCacheFolder) {
    EXPECT_EQ(CutIn::pathFor(12), cache() + "images/cutin/0012.png");
    EXPECT_EQ(CutIn::pathFor(12345), cache() + "images/cutin/12345.png");
}

TEST_F(CutInTest, OpensHoldsAndBurstsAwayBusyFor94Frames) {
    bandPicture(12);
    cut.start(12);
    engine::Sprite* sprite = cut.getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(cut.getNumber(), 12);
    EXPECT_EQ(sprite->getParent(), stage);
    EXPECT_EQ(sprite->getLocalZOrder(), 45);
    // The top-left corner at (0, 200) above the visible origin.
    EXPECT_EQ(sprite->getPosition(), Vec2(667, 100));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    // Starts as a line of one hundredth of its height, at full width.
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.01f);
    struct Look {
        int frame;
        float scaleX, scaleY;
        int opacity;
    };
    // Open over 15 frames, hold 60, then grow fourfold while fading over 15; gone at 94.
    const Look looks[] = {{15, 1, 1, 255}, {60, 1, 1, 255}, {75, 1, 1, 255}, {90, 4, 4, 0}, {93, 4, 4, 0}};
    // Runs on across the rows, so the frame numbers in the table count from the start of the band
    // and must ascend.
    int k = 0;
    for (const Look& l : looks) {
        while (k < l.frame) {
            ASSERT_TRUE(cut.isBusy()) << k;
            frame();
            ++k;
        }
        // Checked before the sprite is used again, as a removed one would leave the local pointer
        // dangling.
        ASSERT_EQ(cut.getSprite(), sprite) << l.frame;
        EXPECT_FLOAT_EQ(sprite->getScaleX(), l.scaleX) << l.frame;
        EXPECT_FLOAT_EQ(sprite->getScaleY(), l.scaleY) << l.frame;
        EXPECT_EQ(sprite->getOpacity(), l.opacity) << l.frame;
    }
    EXPECT_EQ(cut.getState(), CutIn::LEAVING);
    frame();
    EXPECT_FALSE(cut.isBusy());
    EXPECT_EQ(cut.getSprite(), nullptr);
    EXPECT_TRUE(stage->getChildren().empty());
}

TEST_F(CutInTest, TheBandAtTheMiddleOfItsHold) {
    furnish();
    bandPicture(7);
    cut.start(7);
    // Frame 40 lies inside the hold, which runs from 15 to 75. The band then covers y 0 to 200, so
    // the sample at 203 must still show the background.
    for (int i = 0; i < 40; ++i) frame();
    auto f = draw("CutIn.bandHeld");
    EXPECT_TRUE(pixelNear(f.get(), 20, 100, {170, 20, 40, 255}));
    EXPECT_TRUE(pixelNear(f.get(), 50, 100, {240, 200, 80, 255}));
    EXPECT_TRUE(pixelNear(f.get(), 667, 3, {255, 255, 255, 255}));
    EXPECT_TRUE(pixelNear(f.get(), 20, 203, {40, 90, 160, 255}));
    // Bursting: four times as large about the band's centre, about half faded over the portrait.
    for (int i = 40; i < 83; ++i) frame();
    auto burst = draw("CutIn.bandBursting");
    // Frame 83 is 8 of 15 frames into the fade, so 7/15 of the crimson lies over the portrait: red
    // is (170 * 7 + 200 * 8) / 15 = 186. At y 300 the point lies outside the band's normal height
    // and is reached by the growth alone.
    EXPECT_TRUE(pixelNear(burst.get(), 667, 300, {186, 88, 66, 255}, 4));
    // Opening: a thin line about the band's middle.
    cut.clear();
    cut.start(7);
    for (int i = 0; i < 3; ++i) frame();
    auto opening = draw("CutIn.bandOpening");
    EXPECT_TRUE(pixelNear(opening.get(), 20, 100, {170, 20, 40, 255}));
    EXPECT_TRUE(pixelNear(opening.get(), 20, 150, {40, 90, 160, 255}));
}

TEST_F(CutInTest, AMissingPictureIsSkippedAndLoggedAndNotBusy) {
    for (int n : {3, 0, -4}) {
        // Otherwise the message for one number could satisfy the check for the next.
        engine::Log::clearCaptured();
        cut.start(n);
        EXPECT_FALSE(cut.isBusy()) << n;
        EXPECT_EQ(cut.getSprite(), nullptr);
        EXPECT_TRUE(stage->getChildren().empty());
        char name[64];
        // Zero and negative numbers both end up at 0000, so -4 is looked for under that name.
        std::snprintf(name, sizeof name, "images/cutin/%04d.png\" not found", n < 0 ? 0 : n);
        EXPECT_TRUE(logged(name)) << n;
    }
}

// The file exists, so the check for a missing file passes and it is the decoding that has to fail
// cleanly.
TEST_F(CutInTest, ADamagedPictureIsSkippedToo) {
    cacheFile("images/cutin/0005.png", "not a picture");
    cut.start(5);
    EXPECT_FALSE(cut.isBusy());
    EXPECT_TRUE(stage->getChildren().empty());
    EXPECT_TRUE(logged("cut-in: 5 skipped"));
}

TEST_F(CutInTest, ClearAndANewStartLeaveNoPictureBehind) {
    bandPicture(1);
    bandPicture(2);
    cut.start(1);
    for (int i = 0; i < 20; ++i) frame();
    cut.start(2);
    EXPECT_EQ(stage->getChildren().size(), 1u);
    EXPECT_EQ(cut.getNumber(), 2);
    // The full 94 frames, not the 74 the first band had left: a new start begins its own timing.
    EXPECT_EQ(runToIdle(), 94);
    EXPECT_TRUE(stage->getChildren().empty());
    cut.start(1);
    frame();
    cut.clear();
    EXPECT_FALSE(cut.isBusy());
    EXPECT_TRUE(stage->getChildren().empty());
    cut.clear();  // twice is harmless
}

TEST_F(CutInTest, WithoutALayerNothingStarts) {
    // With the picture in place, the missing layer is the one thing that can stop the start.
    bandPicture(1);
    CutIn bare;
    bare.prepare(0, 200, 45, nullptr);
    bare.start(1);
    EXPECT_FALSE(bare.isBusy());
    EXPECT_EQ(bare.getSprite(), nullptr);
}

}  // namespace
