#include "StageFixture.h"

#include "engine/ui/Slider.h"

#include <SDL2/SDL_image.h>

#include "engine/RenderTestSupport.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlHandles.h"
#include "engine/window/HeadlessSurface.h"

using engine::Vec2;
using engine::ui::Slider;

namespace {

// A 200 x 20 bar centred at (400, 300): 0 % at x 300, 100 % at x 500.
class SliderTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        slider = Slider::create(png("bar.png", 200, 20, {80, 80, 80, 255}), png("ball.png", 30, 30, {255, 255, 255, 255}),
                                png("fill.png", 200, 20, {0, 160, 255, 255}));
        slider->setPosition(Vec2(400, 300));
        slider->addEventListener([this](engine::Ref*, Slider::EventType type) {
            if (type == Slider::EventType::ON_PERCENTAGE_CHANGED) changes.push_back(slider->getPercent());
        });
        scene->addChild(slider);
    }
    Slider* slider = nullptr;
    std::vector<int> changes;
};

TEST_F(SliderTest, ATapSetsThePercentWhereItLands) {
    struct Case {
        float x;
        int percent;
    };
    const Case cases[] = {{350, 25}, {300, 0}, {500, 100}, {401, 51}, {290, 0}, {510, 100}};
    for (const Case& c : cases) {
        tap(Vec2(c.x, 300));
        EXPECT_EQ(slider->getPercent(), c.percent) << c.x;
    }
    EXPECT_EQ(changes, (std::vector<int>{25, 0, 100, 51, 0, 100}));
    tap(Vec2(400, 340));  // above the ball: not the slider's
    EXPECT_EQ(slider->getPercent(), 100);
}

TEST_F(SliderTest, ADragFollowsTheFingerEvenOffTheBar) {
    down(Vec2(320, 300));
    EXPECT_EQ(slider->getPercent(), 10);
    move(Vec2(380, 300));
    EXPECT_EQ(slider->getPercent(), 40);
    move(Vec2(450, 360));
    EXPECT_EQ(slider->getPercent(), 75);
    move(Vec2(900, 360));
    EXPECT_EQ(slider->getPercent(), 100);
    up(Vec2(900, 360));
    EXPECT_EQ(changes, (std::vector<int>{10, 40, 75, 100}));
}

TEST_F(SliderTest, SetPercentIsClampedAndSilent) {
    const std::pair<int, int> cases[] = {{50, 50}, {-5, 0}, {101, 100}, {100, 100}, {0, 0}};
    for (auto [asked, got] : cases) {
        slider->setPercent(asked);
        EXPECT_EQ(slider->getPercent(), got);
    }
    EXPECT_TRUE(changes.empty());
}

// The fill shows the left part of its picture as far as the percent reaches in
// whole pixels, drawn as any sprite draws: a fractional width once had the
// renderer squeeze the picture by a fraction of a pixel, through its slow
// scaling blend (a millisecond a slider on the settings panel).
TEST_F(SliderTest, TheFillDrawsLikeTheFirstWholeColumnsOfItsPicture) {
    // The settings panel's pictures: a 420-point fill with rounded, translucent ends.
    const std::string dir = MIROKAN_SOURCE_DIR "/assets/images/Main/setting/";
    const std::string bar = dir + "slider_bar.png", fill = dir + "slider_fill.png";
    constexpr int kWidth = 420, kHeight = 18;
    slider->setVisible(false);
    Slider* s = Slider::create(bar, png("none.png", 2, 2, {0, 0, 0, 0}), fill);
    s->setPosition(Vec2(400, 100));  // the bar spans x 190 .. 610
    scene->addChild(s);
    // What it should look like: the bar, and over it a plain sprite of the picture's first columns.
    auto* plainBar = engine::Sprite::create(bar);
    plainBar->setPosition(Vec2(400, 100));
    auto* plainFill = engine::Sprite::create(fill);
    plainFill->setAnchorPoint(Vec2(0, 0.5f));
    plainFill->setPosition(Vec2(190, 100));
    scene->addChild(plainBar);
    scene->addChild(plainFill);

    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    auto shoot = [&] {
        auto& ctx = surface.context();
        ctx.beginFrame({0, 0, 0, 255});
        scene->visit(ctx, engine::Affine{}, 255);
        return rendertest::pixelHash(ctx.capture().get());
    };
    for (int percent : {8, 9, 13, 50, 99, 100}) {
        s->setPercent(percent);
        s->setVisible(true);
        plainBar->setVisible(false);
        plainFill->setVisible(false);
        const std::uint64_t drawn = shoot();
        s->setVisible(false);
        plainBar->setVisible(true);
        plainFill->setVisible(true);
        plainFill->setTextureRect(engine::Rect(0, 0, static_cast<float>(kWidth * percent / 100), kHeight));
        EXPECT_EQ(drawn, shoot()) << percent << " %";
    }
}

}  // namespace
