#include "stage/ScrollBarView.h"

#include "engine/nodes/Action.h"
#include "engine/io/FileUtils.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/RenderTestSupport.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/StageFixture.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ScrollView;

namespace {

// A 300 x 400 scroll view at (100, 50) inside a layer of the scene; the bar
// pictures come from the game's assets.
class ScrollBarViewTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        parent = engine::Node::create();
        scene->addChild(parent);
        view = ScrollView::create(Size(300, 400));
        view->setPosition(Vec2(100, 50));
        parent->addChild(view);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
        StageTest::TearDown();
    }
    ScrollBarView* makeBar(float content, ScrollBarView::BarType type = ScrollBarView::VERTICAL_INSIDE) {
        view->setInnerContainerSize(type <= ScrollBarView::VERTICAL_OUTSIDE ? Size(300, content) : Size(content, 400));
        view->setBounceEnabled(false);
        view->setContentOffset(Vec2(0, 0));
        return ScrollBarView::create(view, type);
    }
    static int frames(float seconds) { return engine::FiniteTimeAction::framesFor(seconds); }

    std::string oldRoot;
    engine::Node* parent = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollBarViewTest, SitsInTheViewsParentBesideTheView) {
    struct Case {
        ScrollBarView::BarType type;
        Vec2 position;
    };
    // Knob picture: 29 x 20; horizontal bars sit half a knob plus one point off the bottom edge.
    const Case cases[] = {{ScrollBarView::VERTICAL_INSIDE, {371, 50}},
                          {ScrollBarView::VERTICAL_OUTSIDE, {400, 50}},
                          {ScrollBarView::HORIZONTAL_INSIDE, {100, 61}},
                          {ScrollBarView::HORIZONTAL_OUTSIDE, {100, 39}}};
    for (const Case& c : cases) {
        ScrollBarView* bar = makeBar(4000, c.type);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), parent);
        EXPECT_EQ(bar->getLocalZOrder(), 1000);
        EXPECT_EQ(bar->getTag(), 1000);
        EXPECT_EQ(bar->getPosition(), c.position) << static_cast<int>(c.type);
        bar->removeFromParent();
    }
}

TEST_F(ScrollBarViewTest, KnobLengthShowsHowMuchOfTheContentIsInView) {
    struct Case {
        float content;
        bool visible;
        float knobHeight;
    };
    const Case cases[] = {
        {400, false, 20},    // no longer than the view: hidden, knob as drawn
        {300, false, 20},
        {4000, true, 40},    // ten times the view: a tenth
        {800, true, 200},
        {10000, true, 20},   // 16 would be too short: the knob keeps its size
    };
    for (const Case& c : cases) {
        ScrollBarView* bar = makeBar(c.content);
        EXPECT_EQ(bar->isVisible(), c.visible) << c.content;
        EXPECT_FLOAT_EQ(bar->getKnob()->getContentSize().height, c.knobHeight) << c.content;
        bar->removeFromParent();
    }
}

TEST_F(ScrollBarViewTest, KnobIsAtTheBottomForOffsetZeroAndAtTheTopForTheLowestOffset) {
    ScrollBarView* bar = makeBar(4000);
    EXPECT_FLOAT_EQ(bar->getKnob()->getPositionY(), 0);
    view->setContentOffset(Vec2(0, 400 - 4000));
    bar->refresh();
    EXPECT_FLOAT_EQ(bar->getKnob()->getPositionY(), 400 - 40);
    view->setContentOffset(Vec2(0, -1800));
    bar->refresh();
    EXPECT_FLOAT_EQ(bar->getKnob()->getPositionY(), 180);

    ScrollBarView* across = makeBar(3000, ScrollBarView::HORIZONTAL_INSIDE);
    view->setContentOffset(Vec2(300 - 3000, 0));
    across->refresh();
    EXPECT_FLOAT_EQ(across->getKnob()->getPositionX(), 300 - 30);
}

// Positions outside the travel leave the knob where it was; the far end has one
// point of slack; a vertical knob may sit at 0, a horizontal one only beyond it.
TEST_F(ScrollBarViewTest, PositionsOutsideTheTravelLeaveTheKnobWhereItWas) {
    struct Case {
        ScrollBarView::BarType type;
        float content;
        float offset;
        float knobAt;  // kSentinel when the knob must not move
    };
    constexpr float kSentinel = 123;
    // Vertical: 400 of 3200 gives a 50-point knob, travel 0..350 (+1); p = -offset / 8.
    // Horizontal: 300 of 2400 gives a 37.5-point knob, travel 0..262.5 (+1); p = -offset / 8.
    const Case cases[] = {
        {ScrollBarView::VERTICAL_INSIDE, 3200, 0, 0},
        {ScrollBarView::VERTICAL_OUTSIDE, 3200, -800, 100},
        {ScrollBarView::VERTICAL_INSIDE, 3200, -2804, 350.5f},    // inside the one-point slack
        {ScrollBarView::VERTICAL_INSIDE, 3200, -2812, kSentinel}, // 351.5: beyond the slack
        {ScrollBarView::VERTICAL_INSIDE, 3200, 16, kSentinel},    // bounced below the bottom
        {ScrollBarView::HORIZONTAL_INSIDE, 2400, 0, kSentinel},   // 0 is not taken across
        {ScrollBarView::HORIZONTAL_OUTSIDE, 2400, -64, 8},
        {ScrollBarView::HORIZONTAL_INSIDE, 2400, -2104, 263},     // inside the one-point slack
        {ScrollBarView::HORIZONTAL_INSIDE, 2400, -2120, kSentinel},
        {ScrollBarView::HORIZONTAL_OUTSIDE, 2400, 16, kSentinel},
    };
    for (const Case& c : cases) {
        ScrollBarView* bar = makeBar(c.content, c.type);
        const bool vertical = c.type <= ScrollBarView::VERTICAL_OUTSIDE;
        engine::Node* knob = bar->getKnob();
        const float across = vertical ? knob->getPositionX() : knob->getPositionY();
        if (vertical) knob->setPositionY(kSentinel);
        else knob->setPositionX(kSentinel);
        bar->setBarPosition(c.offset);
        EXPECT_NEAR(vertical ? knob->getPositionY() : knob->getPositionX(), c.knobAt, 1e-3f)
            << c.type << " offset " << c.offset;
        EXPECT_EQ(vertical ? knob->getPositionX() : knob->getPositionY(), across) << "only the axis moves";
        bar->removeFromParent();
    }
}

TEST_F(ScrollBarViewTest, HorizontalKnobLengthAndThickness) {
    ScrollBarView* bar = makeBar(3000, ScrollBarView::HORIZONTAL_INSIDE);
    EXPECT_EQ(bar->getKnob()->getContentSize(), Size(30, 29));
    EXPECT_EQ(bar->getKnob()->getAnchorPoint(), Vec2(0, 0.5f));
    ScrollBarView* up = makeBar(4000, ScrollBarView::VERTICAL_OUTSIDE);
    EXPECT_EQ(up->getKnob()->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(up->getKnob()->getPositionX(), up->getKnob()->getContentSize().width / 2);
}

// The knob is drawn where its numbers say: beside the view, as long as computed
// (a bar whose own transparency hid its knob drew nothing at all).
TEST_F(ScrollBarViewTest, TheKnobIsDrawnInItsPlace) {
    struct Case {
        ScrollBarView::BarType type;
        float content;
        engine::Rect knob;  // design points, y up
    };
    // View 300 x 400 at (100, 50). Vertical: 29 wide, 40 long, from the bottom of the view.
    // Horizontal: 30 long, 29 thick, centred half a picture plus one point off the bottom edge.
    const Case cases[] = {
        {ScrollBarView::VERTICAL_INSIDE, 4000, {371, 50, 29, 40}},
        {ScrollBarView::VERTICAL_OUTSIDE, 4000, {400, 50, 29, 40}},
        {ScrollBarView::HORIZONTAL_INSIDE, 3000, {100, 61 - 14.5f, 30, 29}},
        {ScrollBarView::HORIZONTAL_OUTSIDE, 3000, {100, 39 - 14.5f, 30, 29}},
    };
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    for (const Case& c : cases) {
        ScrollBarView* bar = makeBar(c.content, c.type);
        auto& ctx = surface.context();
        ctx.beginFrame({0, 0, 0, 255});
        scene->visit(ctx, engine::Affine{}, 255);
        if (c.type == ScrollBarView::VERTICAL_INSIDE) rendertest::keepArtifact(ctx, "ScrollBarView.vertical");
        engine::SurfacePtr frame = ctx.capture();
        ASSERT_TRUE(frame);
        const rendertest::LitBox lit = rendertest::litBox(frame.get(), 10);
        ASSERT_GT(lit.count, 0) << c.type;
        // Along the axis the picture fills the knob; across it, the pictures have
        // transparent margins, so what shows lies within the knob's thickness.
        const bool vertical = c.type <= ScrollBarView::VERTICAL_OUTSIDE;
        const float along[] = {vertical ? lit.minY : lit.minX, vertical ? lit.maxY : lit.maxX};
        const float alongKnob[] = {vertical ? c.knob.minY() : c.knob.minX(), vertical ? c.knob.maxY() : c.knob.maxX()};
        EXPECT_NEAR(along[0], alongKnob[0], 1.0f) << c.type;
        EXPECT_NEAR(along[1], alongKnob[1], 1.0f) << c.type;
        const float across[] = {vertical ? lit.minX : lit.minY, vertical ? lit.maxX : lit.maxY};
        const float acrossKnob[] = {vertical ? c.knob.minX() : c.knob.minY(), vertical ? c.knob.maxX() : c.knob.maxY()};
        EXPECT_GE(across[0], acrossKnob[0] - 1) << c.type;
        EXPECT_LE(across[1], acrossKnob[1] + 1) << c.type;
        EXPECT_GT(across[1] - across[0], 4) << c.type;
        bar->removeFromParent();
    }
}

TEST_F(ScrollBarViewTest, CollapsesHalfASecondAfterTheLastRefreshAndUnfoldsOnTheNext) {
    ScrollBarView* bar = makeBar(4000);
    engine::Node* knob = bar->getKnob();
    step(frames(0.5f) - 1);
    EXPECT_EQ(knob->getScaleX(), 1);
    bar->refresh();  // restarts the delay
    step(frames(0.5f) - 1);
    EXPECT_EQ(knob->getScaleX(), 1);
    step(1);  // the delay is over: the collapse starts
    step(frames(0.1f) - 1);
    EXPECT_GT(knob->getScaleX(), 0);
    EXPECT_LT(knob->getScaleX(), 1);
    step(1);
    EXPECT_EQ(knob->getScaleX(), 0);
    EXPECT_EQ(knob->getScaleY(), 1);
    bar->refresh();
    step(frames(0.05f));
    EXPECT_EQ(knob->getScaleX(), 1);
    EXPECT_EQ(knob->getScaleY(), 1);
}

TEST_F(ScrollBarViewTest, HorizontalKnobCollapsesAcross) {
    ScrollBarView* bar = makeBar(3000, ScrollBarView::HORIZONTAL_OUTSIDE);
    step(frames(0.5f) + frames(0.1f));
    EXPECT_EQ(bar->getKnob()->getScaleX(), 1);
    EXPECT_EQ(bar->getKnob()->getScaleY(), 0);
}

TEST_F(ScrollBarViewTest, WithoutFadeTheKnobNeverCollapses) {
    ScrollBarView* bar = makeBar(4000);
    bar->setBarFade(false);
    step(120);
    bar->refresh();
    step(120);
    EXPECT_EQ(bar->getKnob()->getScaleX(), 1);
    bar->setBarVisible(false);
    EXPECT_FALSE(bar->getKnob()->isVisible());
}

TEST_F(ScrollBarViewTest, ContentGrowingResizesTheKnob) {
    ScrollBarView* bar = makeBar(800);
    EXPECT_FLOAT_EQ(bar->getKnob()->getContentSize().height, 200);
    view->setInnerContainerSize(Size(300, 1600));
    bar->refresh();
    EXPECT_FLOAT_EQ(bar->getKnob()->getContentSize().height, 100);
    view->setInnerContainerSize(Size(300, 0));
    bar->refresh();  // nothing to scroll: hidden, no division by zero
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
