/*
 * Checks how a view of side by side pages turns by swipe, by call and by jump, and what it draws.
 * Swipes and scrollToPage slide over several frames, so the tests step through the slide before
 * reading positions; setCurrentPageIndex moves at once and reports nothing. Each reported turn is
 * noted in a list, which shows that a swipe that springs back or a request for the current page
 * makes no event.
 */
#include "StageFixture.h"

#include "engine/nodes/Action.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/LayerColor.h"
#include "engine/RenderTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

using engine::Size;
using engine::Vec2;
using engine::ui::PageView;

namespace {

// Three pages of 400 x 300 at (100, 100).
class PageViewTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(400, 300));
        pages->setPosition(Vec2(100, 100));
        for (int i = 0; i < 3; ++i) pages->addPage(engine::Node::create());
        // The index is read inside the callback, so the tests also require it to be up to date
        // when the event comes.
        pages->addEventListener([this](engine::Ref*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
    }
    // Steps as many frames as a full slide takes, after which a page must rest exactly in place.
    static void settle() { step(engine::FiniteTimeAction::framesFor(PageView::kSlideDuration)); }
    // World x of the page's left edge: 100 when it is the current one, 400 more or less for each
    // page beside it.
    float pageX(int i) const { return pages->getPage(i)->convertToWorldSpace(Vec2(0, 0)).x; }

    PageView* pages = nullptr;
    std::vector<int> turns;
};

TEST_F(PageViewTest, SwipesTurnOnePageAtATime) {
    struct Swipe {
        float dx;
        int page;
    };
    // Turning takes 80 points (a fifth of 400); shorter swipes spring back.
    const Swipe swipes[] = {{-150, 1}, {-50, 1}, {-85, 2}, {-200, 2}, {150, 1}, {79, 1}, {300, 0}, {300, 0}};
    for (const Swipe& s : swipes) {
        // Starting near the far side keeps the whole drag within the view's x 100..500, even for
        // the longest swipes.
        const Vec2 from(s.dx < 0 ? 450.f : 150.f, 250);
        drag(from, from + Vec2(s.dx, 0), 5);
        settle();
        EXPECT_EQ(pages->getCurrentPageIndex(), s.page) << s.dx;
        EXPECT_FLOAT_EQ(pageX(s.page), 100) << s.dx;
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 1, 0}));
}

// Drawn: only the current page shows; its neighbours, side by side with it, are clipped.
TEST_F(PageViewTest, OnlyTheCurrentPageIsDrawn) {
    const engine::Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) pages->getPage(i)->addChild(engine::LayerColor::create(colours[i], 400, 300));
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    struct Probe {
        Vec2 at;
        engine::Color4B colour;
    };
    const engine::Color4B black{0, 0, 0, 255};
    // The view covers x 100..500 and y 100..400. x 700 and x 50 fall where neighbouring pages lie,
    // so black there proves the clipping; the last case probes 10 points either side of the edges.
    const struct {
        int page;
        std::vector<Probe> probes;
    } cases[] = {
        {0, {{{300, 250}, colours[0]}, {{700, 250}, black}, {{50, 250}, black}}},
        {1, {{{300, 250}, colours[1]}, {{700, 250}, black}, {{50, 250}, black}, {{300, 450}, black}}},
        {2, {{{110, 110}, colours[2]}, {{490, 390}, colours[2]}, {{510, 250}, black}}},
    };
    for (const auto& c : cases) {
        // Jumps without a slide, so the frame can be drawn right away.
        pages->setCurrentPageIndex(c.page);
        auto& ctx = surface.context();
        ctx.beginFrame(black);
        scene->visit(ctx, engine::Affine{}, 255);
        if (c.page == 1) rendertest::keepArtifact(ctx, "PageView.secondPage");
        engine::SurfacePtr frame = ctx.capture();
        ASSERT_TRUE(frame);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), p.at.x, p.at.y), p.colour))
                << "page " << c.page << " at " << p.at.x << "," << p.at.y;
    }
}

TEST_F(PageViewTest, ScrollToPageSlidesAndReportsTheTurn) {
    pages->scrollToPage(2);
    // The index and the event come at the start of the slide, before the page has arrived.
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, (std::vector<int>{2}));
    step(1);
    // Page 2 starts at 100 + 2 * 400 = 900, so after one frame it must be somewhere between there
    // and 100.
    EXPECT_LT(pageX(2), 900);
    EXPECT_GT(pageX(2), 100);
    settle();
    EXPECT_FLOAT_EQ(pageX(2), 100);
    pages->scrollToPage(2);  // already there: no turn
    pages->scrollToPage(7);  // clamped to the last page
    // Page 7 becomes page 2, which is already current, so neither call adds a turn.
    EXPECT_EQ(turns.size(), 1u);
    pages->setCurrentPageIndex(0);
    EXPECT_FLOAT_EQ(pageX(0), 100);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViewTest, AButtonOnAPageIsCancelledByASwipe) {
    auto* button = engine::ui::Button::create(png("b.png", 100, 100, {255, 255, 0, 255}));
    // The page view has to receive the touch too, or the drag could not turn the page.
    button->setSwallowTouches(false);
    button->setPosition(Vec2(200, 150));  // page 0: world (300, 250)
    pages->getPage(0)->addChild(button);
    uitest::TouchRecord record;
    record.attach(button);
    drag(Vec2(300, 250), Vec2(150, 250), 5);
    settle();
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // The press began on the button, but once the swipe took over it must end as CANCELED, not as
    // a click.
    EXPECT_EQ(record.events.back(), engine::ui::TouchEventType::CANCELED);
    EXPECT_EQ(record.clicks, 0);
}

}  // namespace
