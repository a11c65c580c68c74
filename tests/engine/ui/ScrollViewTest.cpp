/*
 * Drives a scroll view by direct offsets, animation and dragging, and checks where its container
 * ends up. The content offset is the container's position inside the view, so it runs from view
 * size minus container size, the top end for a tall container, up to 0, the bottom end. Bounce
 * decides whether an offset may leave that range. Frames advance only through step() and the touch
 * helpers, which makes the positions exact.
 */
#include "StageFixture.h"

#include "engine/nodes/Action.h"
#include "engine/ui/ScrollView.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ScrollView;

namespace {

struct CountingDelegate : engine::ui::ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

// A 300 x 200 view at (100, 100) over a 300 x 600 container.
class ScrollViewTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        view = ScrollView::create(Size(300, 200));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(300, 600));
        view->setDirection(ScrollView::Direction::VERTICAL);
        // Set after the container is sized, so the setup's own changes are not counted. The
        // delegate is a member of the fixture, and TearDown takes it off before the scene is
        // purged.
        view->setDelegate(&delegate);
        scene->addChild(view);
    }
    void TearDown() override {
        view->setDelegate(nullptr);
        StageTest::TearDown();
    }
    ScrollView* view = nullptr;
    CountingDelegate delegate;
};

// The top end is view height minus container height: 200 - 600 = -400, then 200 - 1000 = -800, and
// 200 - 50 = 150 for the short one. Growing the container therefore has to move the offset too, or
// the view would show its middle.
TEST_F(ScrollViewTest, GrowingTheContainerKeepsItsTopInView) {
    // The new container starts with its top at the view's top.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -400));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->setInnerContainerSize(Size(300, 1000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -800));
    // A container shorter than the view sits at the top and cannot move.
    view->setInnerContainerSize(Size(300, 50));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 150));
    EXPECT_EQ(view->minContainerOffset(), view->maxContainerOffset());
}

TEST_F(ScrollViewTest, OffsetsAreKeptInRangeWithoutBounce) {
    view->setBounceEnabled(false);
    struct Case {
        Vec2 asked, got;
    };
    // The range is y -400..0, so 100 is cut to 0 and -900 to -400. Container and view are both 300
    // wide, which leaves x no room: 50 becomes 0.
    const Case cases[] = {{{0, 0}, {0, 0}}, {{0, -250}, {0, -250}}, {{0, 100}, {0, 0}}, {{0, -900}, {0, -400}},
                          {{50, -10}, {0, -10}}};
    for (const Case& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.got) << c.asked.x << "," << c.asked.y;
    }
    view->setBounceEnabled(true);
    view->setContentOffset(Vec2(0, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 100));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesInItsFramesAndNotifiesEachStep) {
    view->setContentOffset(Vec2(0, 0));
    // The jump to the start may itself notify, so the count restarts here. From now on one call
    // per frame is expected, and none from the animated request itself.
    delegate.scrolls = 0;
    view->setContentOffset(Vec2(0, -300), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    const int frames = engine::FiniteTimeAction::framesFor(ScrollView::kAnimationDuration);
    // One frame short of the end the offset must still be strictly between start and target; the
    // last step then lands on -300 exactly.
    step(frames - 1);
    EXPECT_GT(view->getContentOffset().y, -300);
    EXPECT_LT(view->getContentOffset().y, 0);
    step(1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(delegate.scrolls, frames);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, DragScrollsAlongItsDirectionOnly) {
    view->setContentOffset(Vec2(0, -400));
    // The finger goes 60 right and 100 up. Only the 100 counts: -400 + 100 = -300.
    drag(Vec2(200, 150), Vec2(260, 250));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    // At 900 wide the container can now move 600 sideways. A drag 100 left and 40 up must change x
    // alone.
    view->setInnerContainerSize(Size(900, 600));
    const Vec2 before = view->getContentOffset();
    drag(Vec2(300, 150), Vec2(200, 190));
    EXPECT_EQ(view->getContentOffset(), Vec2(before.x - 100, before.y));
}

TEST_F(ScrollViewTest, BounceOvershootsWhileDraggingAndReturnsAfterRelease) {
    view->setContentOffset(Vec2(0, 0));
    down(Vec2(200, 250));
    move(Vec2(200, 150));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    // The finger rises 140 from an offset of -100, giving 40, which is beyond the maximum of 0.
    // Bounce was not switched on here, so the test relies on it being the default.
    move(Vec2(200, 290));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 40));  // past the bottom end
    up(Vec2(200, 290));
    step(engine::FiniteTimeAction::framesFor(ScrollView::kAnimationDuration));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    view->setBounceEnabled(false);
    drag(Vec2(200, 150), Vec2(200, 290));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewDoNotScroll) {
    view->setContentOffset(Vec2(0, -200));
    // Starts at y 350, above the view's top edge at 300. Had the view taken the touch, the offset
    // would have gone up from -200.
    drag(Vec2(200, 350), Vec2(200, 450));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
}

// Adding, finding and removing through the view act on the container's children. Removing all of
// them must leave the container itself in place.
TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    auto* child = engine::Node::create();
    view->addChild(child, 3, "row");
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(view->findChildByName("row"), child);
    view->removeChild(child);
    EXPECT_TRUE(view->getContainer()->getChildren().empty());
    view->addChild(engine::Node::create());
    view->removeAllChildren();
    EXPECT_NE(view->getContainer(), nullptr);
    EXPECT_TRUE(view->getContainer()->getChildren().empty());
}

TEST_F(ScrollViewTest, ReplacingTheContainerUsesItsSize) {
    auto* list = engine::Node::create();
    list->setContentSize(Size(300, 1820));
    view->setContainer(list);
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 1820));
    view->setBounceEnabled(false);
    // With bounce off this also proves that the range follows the new container: against the old
    // height of 600, -1620 would have been cut to -400.
    view->setContentOffset(Vec2(0, -(1820 - 200)));
    EXPECT_EQ(list->getPosition(), Vec2(0, -1620));
}

}  // namespace
