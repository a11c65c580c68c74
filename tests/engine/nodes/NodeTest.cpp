/*
 * Checks the node tree without a renderer: defaults, child order, visibility, opacity, transforms,
 * lookups, running state and refused values. Drawing is observed through a probe node that writes
 * its name to a log shared through a file-level pointer, which is set only while drawOrder runs.
 * Nodes are created autoreleased, so the plain tests keep the root in a RefPtr and most drain the
 * pool at the end. The tests built on EngineTest use its running scene instead.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/NodeUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "support/ScopedState.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records the order of draw() calls through a whole visit.
std::vector<std::string>* drawLog = nullptr;

// Stands in the tree like any node and reports that it was drawn, and with what opacity. It writes
// through drawLog, so it may be visited only from drawOrder; at other times the pointer is null.
class DrawProbe : public Node {
public:
    static DrawProbe* create(const std::string& name, int z = 0) {
        auto* p = new DrawProbe();
        p->setName(name);
        p->setLocalZOrder(z);
        p->autorelease();
        return p;
    }
    void draw(RenderContext&, const Affine&, std::uint8_t opacity) override {
        drawLog->push_back(getName());
        // Keeps the opacity handed down by visit, so that a test can compare it with what
        // getDisplayedOpacity works out by itself.
        lastOpacity = opacity;
    }
    std::uint8_t lastOpacity = 0;
};

// Points drawLog at a local vector for one visit and clears it again before returning. Only probes
// appear in the result; plain nodes are passed through silently. The visit starts at full opacity
// with an identity transform.
std::vector<std::string> drawOrder(Node* root) {
    std::vector<std::string> log;
    drawLog = &log;
    // visit never dereferences the context in the core: draw() is the only user.
    alignas(16) unsigned char storage[1] = {};
    root->visit(*reinterpret_cast<RenderContext*>(storage), Affine{}, 255);
    drawLog = nullptr;
    return log;
}

// Reads the order of the child list itself. Unlike drawOrder it leaves out the parent, so it
// cannot show which children are drawn before it.
std::vector<std::string> childNames(const Node* n) {
    std::vector<std::string> names;
    for (const Node* c : n->getChildren()) names.push_back(c->getName());
    return names;
}

}  // namespace

TEST(Node, DefaultsOfPlainNodeLayerSceneAndColourLayer) {
    // The RefPtr holds a reference of its own, so draining the pool at the end gives up only the
    // pool's share and the node goes with the RefPtr.
    RefPtr<Node> n(Node::create());
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getTag(), Node::kInvalidTag);
    EXPECT_TRUE(n->isVisible());
    RefPtr<Layer> layer(Layer::create());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getContentSize(), Size(1334, 750));
    RefPtr<LayerColor> full(LayerColor::create({10, 20, 30, 128}));
    EXPECT_EQ(full->getContentSize(), Size(1334, 750));
    // The alpha given at creation becomes the node's opacity, and the other three channels its
    // colour. It therefore takes part in the opacity cascade like any value set later.
    EXPECT_EQ(full->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(full->getOpacity(), 128);
    RefPtr<LayerColor> part(LayerColor::create({0, 0, 0, 255}, 100, 40));
    EXPECT_EQ(part->getContentSize(), Size(100, 40));
    EXPECT_EQ(part->getColor4B(), (Color4B{0, 0, 0, 255}));
    AutoreleasePool::drain();
}

TEST(Node, ChildrenSortByZWithTiesInInsertionOrderAndNegativeZBeforeParent) {
    RefPtr<Node> root(DrawProbe::create("root"));
    root->addChild(DrawProbe::create("a"), 2);
    root->addChild(DrawProbe::create("b"), -1);
    root->addChild(DrawProbe::create("c"), 0);
    root->addChild(DrawProbe::create("d"), 2);
    root->addChild(DrawProbe::create("e"), -1);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    EXPECT_EQ(drawOrder(root.get()), (std::vector<std::string>{"b", "e", "root", "c", "a", "d"}));
    // Changing z moves the child; among equal z the order of addChild holds.
    root->getChildByName("d")->setLocalZOrder(0);
    // Now a, c and d all have z 0, and they stand in the order they were added. That d was moved
    // before a makes no difference, so the order of z changes leaves no trace.
    root->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
    root->getChildByName("c")->setLocalZOrder(5);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    AutoreleasePool::drain();
}

TEST(Node, InvisibleNodeDrawsNothingBelowIt) {
    RefPtr<Node> root(DrawProbe::create("root"));
    auto* hidden = DrawProbe::create("hidden");
    hidden->addChild(DrawProbe::create("inner"));
    root->addChild(hidden);
    root->addChild(DrawProbe::create("shown"));
    hidden->setVisible(false);
    EXPECT_EQ(drawOrder(root.get()), (std::vector<std::string>{"root", "shown"}));
    // The inner node's own flag was not touched; it counts as invisible because an ancestor is
    // hidden.
    EXPECT_FALSE(hidden->getChildren()[0]->isVisibleInTree());
    AutoreleasePool::drain();
}

TEST(Node, OpacityCascadesAndColourDoesNot) {
    struct Case {
        // The displayed value is the product of the three over 255. For 200, 100 and 50: 200 * 100
        // / 255 = 78, then 78 * 50 / 255 = 15. A zero at any level gives zero.
        std::uint8_t parent, child, grandchild, displayed;
    };
    constexpr Case cases[] = {
        {255, 255, 255, 255}, {128, 255, 255, 128}, {128, 128, 255, 64},
        {0, 255, 255, 0},     {255, 0, 255, 0},     {200, 100, 50, 15},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent(Node::create());
        auto* child = Node::create();
        auto* grandchild = DrawProbe::create("g");
        parent->addChild(child);
        child->addChild(grandchild);
        parent->setOpacity(c.parent);
        child->setOpacity(c.child);
        grandchild->setOpacity(c.grandchild);
        parent->setColor({1, 2, 3});
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.displayed) << int(c.parent) << " " << int(c.child);
        // Called for its side effect: the visit fills lastOpacity. This way the opacity used in
        // drawing and the one asked for are both checked against the same number.
        drawOrder(parent.get());
        EXPECT_EQ(grandchild->lastOpacity, c.displayed);
        EXPECT_EQ(grandchild->getColor(), Color3B{});
        AutoreleasePool::drain();
    }
}

TEST(Node, TransformsScaleAboutTheAnchorAndConvertBothWays) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setScale(3, 0.5f);
    parent->addChild(child);

    // The anchor point sits at the position whatever the scale.
    const Vec2 anchorInParent = child->getNodeToParentAffine().apply(child->getAnchorPointInPoints());
    EXPECT_EQ(anchorInParent, Vec2(10, 10));
    // The anchor is (20, 10) in the child's own points. Scaled, it lies 20 * 3 = 60 from the left
    // and 10 * 0.5 = 5 from the bottom, so the box starts at (-50, 5) and measures 120 by 10.
    EXPECT_EQ(child->getBoundingBox(), Rect(10 - 60, 10 - 5, 120, 10));

    struct Case {
        Vec2 local, world;
    };
    // world = parent(2x, +100/+50) of child(3x/0.5x about (20,10) at (10,10)).
    constexpr Case cases[] = {
        {{0, 0}, {100 + 2 * (10 - 60), 50 + 2 * (10 - 5)}},
        {{20, 10}, {120, 70}},
        {{40, 20}, {100 + 2 * (10 + 60), 50 + 2 * (10 + 5)}},
    };
    // The child's corner (0, 0) is at (-50, 5) in the parent, which doubles it and adds (100, 50),
    // giving (0, 60). Going back must return the same local point, so a wrong order of scale and
    // translation fails in at least one direction.
    for (const Case& c : cases) {
        EXPECT_EQ(child->convertToWorldSpace(c.local), c.world);
        EXPECT_EQ(child->convertToNodeSpace(c.world), c.local);
    }
    AutoreleasePool::drain();
}

TEST(Node, ZeroScaleConvertsWithoutDividingByZero) {
    RefPtr<Node> n(Node::create());
    // A scale of 0 maps every point to one place and has no inverse. The conversion has to settle
    // on the origin instead of returning infinities or NaN.
    n->setScale(0);
    const Vec2 p = n->convertToNodeSpace({5, 5});
    EXPECT_EQ(p, Vec2(0, 0));
}

TEST(Node, LookupsByNameTagAndDepthFirst) {
    RefPtr<Node> root(Node::create());
    auto* a = Node::create();
    auto* b = Node::create();
    auto* deepX = Node::create();
    auto* laterX = Node::create();
    deepX->setName("X");
    laterX->setName("X");
    a->addChild(deepX);
    root->addChild(a, 0, "a");
    // An integer as the third argument sets a tag, where the string above sets a name. The two
    // overloads fill separate fields, each with its own lookup.
    root->addChild(b, 0, 7);
    root->addChild(laterX);
    EXPECT_EQ(root->getChildByName("a"), a);
    EXPECT_EQ(root->getChildByTag(7), b);
    EXPECT_EQ(root->getChildByName("X"), laterX);     // direct child only
    EXPECT_EQ(root->findChildByName("X"), deepX);     // first depth first, in child order
    EXPECT_EQ(utils::findChild(root.get(), "X"), deepX);
    EXPECT_EQ(utils::findChild(root.get(), "none"), nullptr);
    EXPECT_EQ(utils::findChild(nullptr, "X"), nullptr);
    AutoreleasePool::drain();
}

TEST_F(EngineTest, RunningFollowsAttachmentToTheRunningScene) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Between removal and the second addChild no parent holds the node, so the test keeps a
    // reference of its own and gives it up once the scene has taken the node back.
    parent->retain();
    // Even without cleanup the removed subtree stops running, and putting it back starts it again,
    // down to the child.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->release();
}

TEST_F(EngineTest, RemoveAllChildrenReleasesEachAndLeavesThemStopped) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    // Held here so that the node outlives its removal and its state can still be asked for. The
    // other child has no such holder.
    RefPtr<Node> kept(Node::create());
    layer->addChild(kept.get());
    layer->addChild(Node::create());
    int fired = 0;
    // With a delay of 0 this would be due at the next step. The steps after the removal therefore
    // show that the callback was really cancelled and not just left out of the list.
    kept->scheduleOnce([&](float) { ++fired; }, 0, "t");
    kept->scheduleUpdate();
    layer->removeAllChildren();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_FALSE(kept->isScheduled("t"));
    EXPECT_FALSE(kept->isUpdateScheduled());
    step(3);
    EXPECT_EQ(fired, 0);
}

TEST(Node, GeometryThatIsNotFiniteIsRefusedAndTheNodeKeepsItsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each puts the
        // bad value in one argument, or in both axes for the uniform scale.
        void (*set)(Node&, float);
    };
    const Case cases[] = {
        {"position x", [](Node& n, float v) { n.setPosition(v, 2); }},
        {"position y", [](Node& n, float v) { n.setPositionY(v); }},
        {"anchor point", [](Node& n, float v) { n.setAnchorPoint({0.5f, v}); }},
        {"content size", [](Node& n, float v) { n.setContentSize({v, 4}); }},
        {"scale", [](Node& n, float v) { n.setScale(v); }},
        {"scale y", [](Node& n, float v) { n.setScaleY(v); }},
    };
    testing_support::ScopedLogCapture log;
    for (const Case& c : cases) {
        for (float bad : {nan, inf, -inf}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
            RefPtr<Node> node(Node::create());
            node->setName("probe");
            node->setPosition(1, 2);
            node->setAnchorPoint({0.25f, 0.75f});
            node->setContentSize({3, 4});
            node->setScale(2);
            // Cleared after the setup, so that only what the setter under test says is counted.
            Log::clearCaptured();
            c.set(*node, bad);
            EXPECT_EQ(node->getPosition(), Vec2(1, 2));
            // The anchor case passes a valid x of 0.5 along with the bad y. Finding 0.25 here
            // shows that the pair is refused as a whole and not one component at a time.
            EXPECT_EQ(node->getAnchorPoint(), Vec2(0.25f, 0.75f));
            EXPECT_EQ(node->getContentSize(), Size(3, 4));
            EXPECT_EQ(node->getScaleX(), 2.f);
            EXPECT_EQ(node->getScaleY(), 2.f);
            // Logged once, naming the node (unless the process used up its logged refusals).
            ASSERT_LE(Log::captured().size(), 1u);
            if (!Log::captured().empty()) {
                EXPECT_NE(Log::captured()[0].find("node \"probe\": "), std::string::npos) << Log::captured()[0];
                EXPECT_NE(Log::captured()[0].find("is not finite; refused"), std::string::npos);
            }
        }
    }
}
