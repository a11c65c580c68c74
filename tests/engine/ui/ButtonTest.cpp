/*
 * Drives buttons with simulated touches and checks the events, clicks, highlight and picture that
 * result. Touches are queued on the Director and take effect when a frame is stepped. Where a
 * button sits under a clipping node or in a scroll view, the tests also check that clipped parts
 * can't be hit and who gets a drag, the button or the list. Positions are world points unless a
 * button is a child of a list, where they are counted from the list's bottom left.
 */
#include "StageFixture.h"

#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <functional>

using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScrollView;
using engine::ui::TouchEventType;
using E = TouchEventType;

namespace {

class ButtonTest : public uitest::StageTest {
protected:
    // A 100 x 50 button centred at (200, 200): it covers x 150..250, y 175..225.
    Button* makeButton() {
        // Three pictures of one size but different colours, one each for the normal, pressed and
        // disabled state.
        Button* b = Button::create(png("n.png", 100, 50, {200, 0, 0, 255}), png("p.png", 100, 50, {0, 200, 0, 255}),
                                   png("d.png", 100, 50, {0, 0, 200, 255}));
        b->setPosition(Vec2(200, 200));
        scene->addChild(b);
        return b;
    }
};

struct TouchCase {
    const char* name;
    // Puts the button in a special state before the first touch; an empty function leaves it as
    // made.
    std::function<void(Button*)> prepare;
    std::vector<std::pair<engine::TouchPhase, Vec2>> touches;  // one frame each
    std::vector<TouchEventType> expected;
    int clicks;
};

TEST_F(ButtonTest, CallbackSequenceForEachKindOfTouch) {
    using P = engine::TouchPhase;
    // With the button over x 150..250 and y 175..225, in2 is still inside, out lies 150 points to
    // the right, and edge is exactly the top right corner.
    const Vec2 in(200, 200), in2(240, 220), out(400, 200), edge(250, 225);
    // A click needs both a start and a release inside; what happens between doesn't matter, so
    // leaving and coming back still clicks. A touch that starts outside stays unreported even when
    // it moves in. Disabled, untouchable and invisible buttons report nothing, while a button that
    // is merely not bright works as usual.
    const std::vector<TouchCase> cases = {
        {"down and up inside", nullptr, {{P::Began, in}, {P::Ended, in}}, {E::BEGAN, E::ENDED}, 1},
        {"on the corner counts as inside", nullptr, {{P::Began, edge}, {P::Ended, edge}}, {E::BEGAN, E::ENDED}, 1},
        {"moved inside", nullptr, {{P::Began, in}, {P::Moved, in2}, {P::Ended, in2}}, {E::BEGAN, E::MOVED, E::ENDED}, 1},
        {"drag that leaves it", nullptr, {{P::Began, in}, {P::Moved, out}, {P::Ended, out}},
         {E::BEGAN, E::MOVED, E::CANCELED}, 0},
        {"leaves and comes back", nullptr, {{P::Began, in}, {P::Moved, out}, {P::Moved, in}, {P::Ended, in}},
         {E::BEGAN, E::MOVED, E::MOVED, E::ENDED}, 1},
        {"cancelled by the platform", nullptr, {{P::Began, in}, {P::Cancelled, in}}, {E::BEGAN, E::CANCELED}, 0},
        {"begins outside", nullptr, {{P::Began, out}, {P::Moved, in}, {P::Ended, in}}, {}, 0},
        {"disabled", [](Button* b) { b->setEnabled(false); }, {{P::Began, in}, {P::Ended, in}}, {}, 0},
        {"not touchable", [](Button* b) { b->setTouchEnabled(false); }, {{P::Began, in}, {P::Ended, in}}, {}, 0},
        {"invisible", [](Button* b) { b->setVisible(false); }, {{P::Began, in}, {P::Ended, in}}, {}, 0},
        {"not bright still takes touches", [](Button* b) { b->setBright(false); }, {{P::Began, in}, {P::Ended, in}},
         {E::BEGAN, E::ENDED}, 1},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Button* b = makeButton();
        if (c.prepare) c.prepare(b);
        uitest::TouchRecord record;
        record.attach(b);
        for (const auto& [phase, p] : c.touches) {
            engine::Director::getInstance()->queueTouch(phase, 0, p);
            // One frame per touch, so each phase is handled by itself before the next is queued.
            step();
        }
        EXPECT_EQ(record.events, c.expected);
        EXPECT_EQ(record.clicks, c.clicks);
        // However the touch ended, or if it was never taken, no highlight may remain.
        EXPECT_FALSE(b->isHighlighted());
        // The next case puts its button on the same spot, so this one must not stay there to take
        // its touches.
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, HighlightFollowsTheFingerAndShowsThePressedPicture) {
    Button* b = makeButton();
    // No size was set, so this comes from the 100 x 50 pictures.
    EXPECT_EQ(b->getContentSize(), engine::Size(100, 50));
    down(Vec2(200, 200));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getShownPicture()->isVisible());
    EXPECT_EQ(b->getShownPicture()->getTexture()->getPixelsWide(), 100);
    move(Vec2(400, 200));
    EXPECT_FALSE(b->isHighlighted());
    // Still the same touch: coming back over the button lights it again without a new press.
    move(Vec2(210, 190));
    EXPECT_TRUE(b->isHighlighted());
    up(Vec2(210, 190));
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, NotBrightShowsTheDisabledPictureOrTheNormalOneDimmed) {
    Button* b = makeButton();
    engine::Sprite* normal = b->getShownPicture();
    b->setHighlighted(true);
    // The shown picture is a separate sprite for each state, so comparing pointers tells which
    // state is displayed.
    engine::Sprite* pressed = b->getShownPicture();
    EXPECT_NE(pressed, normal);
    b->setHighlighted(false);
    b->setBright(false);
    engine::Sprite* disabled = b->getShownPicture();
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, pressed);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());

    // Without a disabled picture the normal one stays and is tinted to 128 of 255 per channel;
    // turning bright on again must restore full white.
    Button* single = Button::create(png("single.png", 40, 40, {255, 255, 255, 255}));
    scene->addChild(single);
    single->setBright(false);
    EXPECT_EQ(single->getShownPicture()->getColor(), (engine::Color3B{128, 128, 128})) << "half bright";
    single->setBright(true);
    EXPECT_EQ(single->getShownPicture()->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton) {
    Button* b = makeButton();
    b->addTouchEventListener([](engine::Ref* sender, TouchEventType type) {
        // The button is taken out of the scene while it is still delivering ENDED, so neither it
        // nor the touch dispatch may rely on it having a parent afterwards.
        if (type == E::ENDED) static_cast<Button*>(sender)->removeFromParent();
    });
    tap(Vec2(200, 200));
    // One more frame runs over the scene after the removal.
    step();
    EXPECT_TRUE(scene->getChildren().empty());
}

// A scroll view of 300 x 200 at (100, 100) over a 300 x 600 list: at offset 0
// the view shows the list's bottom 200 points.
class ClippedButtonTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        view = ScrollView::create(engine::Size(300, 200));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(engine::Size(300, 600));
        view->setDirection(ScrollView::Direction::VERTICAL);
        // Without bounce the offset stays within its limits, 0 down to -400 (200 of view less 600
        // of list), so the tests can compare exact values.
        view->setBounceEnabled(false);
        view->setContentOffset(Vec2(0, 0));
        scene->addChild(view);
    }
    ScrollView* view = nullptr;
};

TEST_F(ClippedButtonTest, TapOnAButtonScrolledOutsideTheClipIsNotDelivered) {
    // Both buttons are children of the list, so screen position is 100 + list position + offset:
    // at offset 0 the shown one is centred at (250, 200) and this one at (250, 600).
    Button* hidden = Button::create(png("n.png", 100, 50, {200, 0, 0, 255}));
    hidden->setPosition(Vec2(150, 500));  // list y 500: the view shows 0..200
    view->addChild(hidden);
    Button* shown = Button::create(png("s.png", 100, 50, {0, 200, 0, 255}));
    shown->setPosition(Vec2(150, 100));
    view->addChild(shown);
    uitest::TouchRecord hiddenRecord, shownRecord;
    hiddenRecord.attach(hidden);
    shownRecord.attach(shown);

    tap(Vec2(250, 600));  // where the hidden button would be, above the view
    EXPECT_TRUE(hiddenRecord.events.empty());
    tap(Vec2(250, 200));
    EXPECT_EQ(shownRecord.clicks, 1);

    // Scrolled into view, the same button takes the same kind of tap.
    view->setContentOffset(Vec2(0, -400));
    // At offset -400 the formerly hidden button sits at y 100 + 500 - 400 = 200, and the other has
    // moved down to -200, so its click count stays at 1.
    tap(Vec2(250, 200));
    EXPECT_EQ(hiddenRecord.clicks, 1);
    EXPECT_EQ(shownRecord.clicks, 1);
}

TEST_F(ButtonTest, ClippingRectangleAncestorsLimitTheHitArea) {
    auto* clip = engine::ClippingRectangleNode::create(engine::Rect(0, 0, 200, 400));
    scene->addChild(clip);
    Button* b = Button::create(png("n.png", 100, 50, {200, 0, 0, 255}));
    b->setPosition(Vec2(200, 200));  // x 150..250; the clip ends at 200
    clip->addChild(b);
    uitest::TouchRecord record;
    record.attach(b);
    // Inside the button's x 150..250 but right of the clip's edge at 200, so it misses; x 170 lies
    // in both and hits.
    tap(Vec2(230, 200));
    EXPECT_TRUE(record.events.empty());
    tap(Vec2(170, 200));
    EXPECT_EQ(record.clicks, 1);
    // With clipping off the same node no longer limits its children, and the point that missed
    // before now clicks.
    clip->setClippingEnabled(false);
    tap(Vec2(230, 200));
    EXPECT_EQ(record.clicks, 2);
}

TEST_F(ClippedButtonTest, DraggingARowButtonThatDoesNotSwallowScrollsTheListAndCancelsIt) {
    view->setContentOffset(Vec2(0, -400));  // the top of the list
    Button* row = Button::create(png("row.png", 300, 100, {90, 90, 90, 255}));
    row->setPosition(Vec2(150, 450));  // list y 400..500: shown at y 100..200 on screen
    // Lets the scroll view see the touch as well; the next test but this one keeps the default and
    // the list stays put.
    row->setSwallowTouches(false);
    view->addChild(row);
    uitest::TouchRecord record;
    record.attach(row);

    down(Vec2(250, 150));
    EXPECT_TRUE(row->isHighlighted());
    move(Vec2(250, 155));  // under the drag threshold: still the button's
    EXPECT_EQ(view->getContentOffset().y, -400);
    move(Vec2(250, 190));
    // The full 40 points from the press at y 150 count, including those under the threshold: -400
    // + 40 = -360.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -360);  // the list follows the finger
    EXPECT_FALSE(row->isHighlighted());
    move(Vec2(250, 200));
    up(Vec2(250, 200));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -350);
    // Three moves were made but only two are reported, and the sequence ends in CANCELED without
    // an ENDED: once the list scrolls, the row has lost the touch.
    EXPECT_EQ(record.events, (std::vector<TouchEventType>{E::BEGAN, E::MOVED, E::MOVED, E::CANCELED}));
    EXPECT_EQ(record.clicks, 0);

    // A tap on the same row afterwards is a click again.
    tap(Vec2(250, 200));
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ClippedButtonTest, ASwallowingButtonKeepsTheListStill) {
    view->setContentOffset(Vec2(0, -400));
    Button* row = Button::create(png("row.png", 300, 100, {90, 90, 90, 255}));
    row->setPosition(Vec2(150, 450));
    view->addChild(row);
    uitest::TouchRecord record;
    record.attach(row);
    // The same 50 points that scrolled the list in the previous test. The release at y 200 lies on
    // the row's top edge, which still counts as inside, hence ENDED.
    drag(Vec2(250, 150), Vec2(250, 200));
    EXPECT_EQ(view->getContentOffset().y, -400);
    EXPECT_EQ(record.events.back(), E::ENDED);
}

}  // namespace
