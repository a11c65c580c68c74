/*
 * Draws the gold frame and keeps its pointer valid whichever side goes first. The node is built
 * with its four strips on the first show in a scene; later calls only move and resize them. Owner
 * and node point at each other: a node destroyed with its scene clears the owner's pointer, and an
 * owner destroyed first disowns its node before removing it.
 */
#include "app/FocusFrame.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

// The frame's own node: it tells its owner when it goes.
class FocusFrameNode : public engine::Node {
public:
    static FocusFrameNode* create(FocusFrame* owner) {
        auto* node = new FocusFrameNode(owner);
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    ~FocusFrameNode() override {
        // hide clears node_ before removal, so a node that dies late must not reset the pointer to
        // a newer one.
        if (owner_ && owner_->node_ == this) owner_->node_ = nullptr;
    }
    void disown() { owner_ = nullptr; }

private:
    explicit FocusFrameNode(FocusFrame* owner) : owner_(owner) {}
    FocusFrame* owner_;
};

namespace {

constexpr engine::Color4B kGold{236, 190, 64, 255};

}  // namespace

FocusFrame::~FocusFrame() {
    if (auto* node = static_cast<FocusFrameNode*>(node_)) {
        node->disown();
        node->removeFromParent();
    }
}

void FocusFrame::show(const engine::Rect& area) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // A node left in another scene would not show here, so it is dropped and rebuilt.
    if (node_ && node_->getParent() != scene) hide();
    if (!node_) {
        FocusFrameNode* node = FocusFrameNode::create(this);
        if (!node) return;
        for (int i = 0; i < 4; ++i) node->addChild(engine::LayerColor::create(kGold, 1, 1));
        scene->addChild(node, kZOrder);
        node_ = node;
    }
    // Just outside the area, so the frame does not hide what it frames.
    const float t = kThickness;
    const float x = area.origin.x - t, y = area.origin.y - t;
    const float w = area.size.width + 2 * t, h = area.size.height + 2 * t;
    // Bottom, top, left, right. An area at (100, 50) of 200 x 40 gives x 96, y 46, w 208, h 48:
    // the top strip starts at y 90, the right one at x 300.
    const engine::Rect strips[4] = {{x, y, w, t}, {x, y + h - t, w, t}, {x, y, t, h}, {x + w - t, y, t, h}};
    const auto& children = node_->getChildren();
    for (std::size_t i = 0; i < 4 && i < children.size(); ++i) {
        children[i]->setPosition(strips[i].origin);
        children[i]->setContentSize(strips[i].size);
    }
}

void FocusFrame::hide() {
    if (!node_) return;
    engine::Node* node = node_;
    node_ = nullptr;
    node->removeFromParent();
}
