/*
 * Renders clipping nodes, reads single pixels back, and compares them with the rectangles and
 * point tests that the nodes report. A test builds its tree under the fixture's scene, calls
 * frame() to render it, and probes the result in world coordinates. Drawing and queries must
 * agree, since both describe the same visible area.
 */
#include "engine/nodes/ClippingRectangleNode.h"

#include <gtest/gtest.h>

#include "engine/RenderNodeFixture.h"
#include "engine/nodes/LayerColor.h"

using engine::ClippingRectangleNode;
using engine::Color4B;
using engine::LayerColor;
using engine::Rect;
using rendertest::near;
using rendertest::pixelAt;

using ClippingRectangleNodeTest = rendertest::RenderNodeTest;

namespace {
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
}  // namespace

TEST_F(ClippingRectangleNodeTest, ChildrenShowOnlyInsideEveryClip) {
    // Outer clip: (100,100)-(400,300) in world space; the inner node sits at (300, 150)
    // and clips its own (0,0)-(300,300), i.e. (300,150)-(600,450) in world space.
    auto* outer = ClippingRectangleNode::create(Rect(0, 0, 300, 200));
    outer->setPosition(100, 100);
    scene_->addChild(outer);
    auto* inner = ClippingRectangleNode::create(Rect(0, 0, 300, 300));
    inner->setPosition(200, 50);
    outer->addChild(inner);
    // The inner node's origin is at world (300, 150), so this offset puts the fill's corner at
    // world (0, 0). A probe that is not green was therefore cut by a clip, not missed by the fill.
    auto* fill = LayerColor::create(kGreen, 1334, 750);
    fill->setPosition(-300, -150);  // covers the whole screen from inside the inner node
    inner->addChild(fill);
    auto f = frame();
    struct Probe {
        const char* where;
        float x, y;
        bool shows;
    };
    // The two clips overlap in x 300 to 400 and y 150 to 300. The probes at .5 sit in the pixels
    // next to the edges, so a clip that is off by one pixel fails.
    const Probe probes[] = {
        {"inside both", 350, 250, true},       {"inner only", 500, 250, false},
        {"outer only", 200, 250, false},       {"below both", 350, 120, false},
        {"overlap's inner corner", 300.5f, 150.5f, true}, {"overlap's outer corner", 399.5f, 299.5f, true},
        {"just past the outer clip", 400.5f, 250, false}, {"far away", 1000, 700, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(near(pixelAt(f.get(), p.x, p.y), kGreen), p.shows) << p.where;

    Rect visible;
    ASSERT_TRUE(ClippingRectangleNode::visibleRectOf(fill, visible));
    // The visible rectangle is the overlap of both clips: 400 - 300 wide and 300 - 150 high. The
    // inner node's own world rectangle is not cut down by the outer one.
    EXPECT_EQ(visible, Rect(300, 150, 100, 150));
    EXPECT_EQ(inner->getClippingRectInWorld(), Rect(300, 150, 300, 300));
    EXPECT_TRUE(ClippingRectangleNode::isInsideAncestorClips(fill, {350, 250}));
    EXPECT_FALSE(ClippingRectangleNode::isInsideAncestorClips(fill, {500, 250}));
    // A node's own clip does not count, just those of its ancestors. The outer node has none, so
    // there is no visible rectangle to report and the point (1, 1) passes, although it lies
    // outside the outer clip.
    EXPECT_FALSE(ClippingRectangleNode::visibleRectOf(outer, visible)) << "no clipping ancestor";
    EXPECT_TRUE(ClippingRectangleNode::isInsideAncestorClips(outer, {1, 1}));
}

TEST_F(ClippingRectangleNodeTest, ScaledAndDisabledClips) {
    auto* clip = ClippingRectangleNode::create(Rect(0, 0, 50, 50));
    clip->setScale(2);
    clip->setPosition(100, 100);
    scene_->addChild(clip);
    clip->addChild(LayerColor::create(kGreen, 1334, 750));
    // Scale 2 turns the 50 unit clip into 100 units starting at 100, so it ends at 200: 195 is
    // inside and 205 outside.
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 195, 195), kGreen)) << "the clip scales with its node";
    EXPECT_TRUE(near(pixelAt(f.get(), 205, 150), kBlack));
    EXPECT_EQ(clip->getClippingRectInWorld(), Rect(100, 100, 100, 100));

    // A disabled clip must stop counting in both places: the drawing fills the screen, and the
    // query answers as if there were no clipping ancestor.
    clip->setClippingEnabled(false);
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 1000, 600), kGreen));
    engine::Rect unused;
    EXPECT_FALSE(ClippingRectangleNode::visibleRectOf(clip->getChildren()[0], unused));
}

TEST_F(ClippingRectangleNodeTest, SiblingsAfterAClipAreNotClipped) {
    auto* clip = ClippingRectangleNode::create(Rect(0, 0, 10, 10));
    scene_->addChild(clip);
    scene_->addChild(LayerColor::create(kGreen, 100, 100));
    // The point (50, 50) is outside the 10 by 10 clip but inside the sibling, so it is green just
    // when the clip is lifted after its node's subtree.
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 50, 50), kGreen));
}
