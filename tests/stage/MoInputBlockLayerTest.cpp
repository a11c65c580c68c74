/*
 * Checks a layer that darkens the stage and keeps taps from what lies beneath it. The fixture puts
 * one white button in the middle and records what it receives; each test adds the layer at some z
 * order, then taps that spot, reads pixels or follows the indicator. Calling invalidate lifts both
 * the dimming and the blocking, and validate brings them back. Only a layer created with true
 * carries the indicator.
 */
#include "stage/MoInputBlockLayer.h"

#include "engine/io/FileUtils.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/RenderTestSupport.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include "engine/ui/StageFixture.h"

using engine::Vec2;

namespace {

class MoInputBlockLayerTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
        // The resource root belongs to a shared instance, so the old value is saved first and put
        // back in TearDown; otherwise later tests would read from the assets folder.
        engine::FileUtils::getInstance()->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        button = engine::ui::Button::create(png("b.png", 200, 100, {255, 255, 255, 255}));
        // The middle of the 1334 x 750 stage, where the taps and the pixel checks aim.
        button->setPosition(Vec2(667, 375));
        scene->addChild(button);
        record.attach(button);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
        StageTest::TearDown();
    }
    std::string oldRoot;
    engine::ui::Button* button = nullptr;
    uitest::TouchRecord record;
};

TEST_F(MoInputBlockLayerTest, AValidLayerSwallowsTouchesMeantForButtonsBeneath) {
    auto* block = MoInputBlockLayer::create(false);
    scene->addChild(block, 30000);
    tap(Vec2(667, 375));
    // Stricter than counting clicks: the button must not see any part of the touch.
    EXPECT_TRUE(record.events.empty());
    block->invalidate();
    EXPECT_FALSE(block->getLayerColor()->isVisible());
    tap(Vec2(667, 375));
    EXPECT_EQ(record.clicks, 1);
    block->validate();
    EXPECT_TRUE(block->getLayerColor()->isVisible());
    tap(Vec2(667, 375));
    // The count adds up over the test, so a value still at 1 means this third tap was swallowed.
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(MoInputBlockLayerTest, ButtonsDrawnAboveTheLayerStillWork) {
    auto* block = MoInputBlockLayer::create(false);
    scene->addChild(block, 10);
    button->setLocalZOrder(20);
    tap(Vec2(667, 375));
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(MoInputBlockLayerTest, DimsTheScreenAndLoopsTheIndicator) {
    auto* block = MoInputBlockLayer::create(true);
    scene->addChild(block, 30000);
    EXPECT_EQ(block->getLayerColor()->getColor4B(), (engine::Color4B{0, 0, 0, 128}));
    EXPECT_EQ(block->getLayerColor()->getContentSize(), engine::Size(1334, 750));
    engine::Node* indicator = block->getIndicator();
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->getNumberOfRunningActions(), 1u);
    engine::Node* dot = indicator->findChildByName("dot0");
    ASSERT_NE(dot, nullptr);
    // The bright spot comes back to the first dot every loop.
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i) {
        step();
        seen.push_back(dot->getOpacity());
    }
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 200);
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 100);
    // One loop lasts 48 frames, so entries 10 and 58 are the same moment of two loops. The 200
    // frames hold four whole loops, enough to catch both extremes above.
    EXPECT_EQ(seen[10], seen[10 + 48]);
    block->invalidate();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(MoInputBlockLayer::create(false)->getIndicator());
}

TEST_F(MoInputBlockLayerTest, DrawsHalfDarkWithTheIndicatorInTheCorner) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    auto* block = MoInputBlockLayer::create(true);
    scene->addChild(block, 30000);
    step(12);
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, "MoInputBlockLayer.loading");
    engine::SurfacePtr frame = ctx.capture();
    ASSERT_TRUE(frame);
    // The white button beneath shows at half brightness.
    const engine::PixelRgba centre = rendertest::pixelAt(frame.get(), 667, 375);
    // Black at alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the white.
    EXPECT_NEAR(centre.r, 127, 3);
    // Something lit in the bottom-right corner: the indicator's dots.
    const int lit = rendertest::countPixels(frame.get(), engine::Rect(1200, 20, 120, 110),
                                            [](engine::PixelRgba p) { return p.r > 40; });
    EXPECT_GT(lit, 50);
    block->invalidate();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    frame = ctx.capture();
    EXPECT_EQ(rendertest::pixelAt(frame.get(), 667, 375).r, 255);
}

TEST_F(MoInputBlockLayerTest, RemovingTheLayerFreesTheBlock) {
    auto* block = MoInputBlockLayer::create(true);
    scene->addChild(block, 30000);
    block->removeFromParent();
    step();
    // Blocking has to end with the layer: if it outlived the removal, this tap would be swallowed
    // and clicks would stay 0.
    tap(Vec2(667, 375));
    EXPECT_EQ(record.clicks, 1);
}

}  // namespace
