#include "StageFixture.h"

#include "engine/ui/Slider.h"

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

}  // namespace
