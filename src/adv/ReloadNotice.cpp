/*
 * Puts a heading and a list of lines on a coloured panel over the running scene, where the message
 * window stands. The panel is a child of the scene, while ReloadNotice keeps only a plain pointer
 * to it, so either may be destroyed first. The node's destructor clears that pointer, and the
 * notice's destructor cuts the link the other way. show() replaces the panel already up.
 */
#include "adv/ReloadNotice.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/ScreenTargets.h"

class ReloadNoticeNode : public engine::LayerColor {
public:
    static ReloadNoticeNode* create(ReloadNotice* owner, float w, float h) {
        auto* node = new ReloadNoticeNode(owner);
        if (!node->initWithColor(engine::Color4B{40, 8, 12, 235}, w, h)) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    ~ReloadNoticeNode() override {
        // Clears the pointer only if it still names this node; after hide() or a newer show() the
        // owner has moved on.
        if (owner_ && owner_->node_ == this) owner_->node_ = nullptr;
    }
    void disown() { owner_ = nullptr; }

private:
    explicit ReloadNoticeNode(ReloadNotice* owner) : owner_(owner) {}
    ReloadNotice* owner_;
};

namespace {

constexpr const char* kFont = "fonts/Hannari.ttf";
constexpr float kFontSize = 24;
constexpr float kMargin = 24;
// Where the stage's message window stands (design points, y up), when it is not shown.
constexpr engine::Rect kWindowPlace{177, 4, 1140, 242};

// Two opposite corners are converted, and min and abs put them in order: (1317, 246) and (177, 4)
// give origin (177, 4) and size 1140 by 242, even if the frame is mirrored.
engine::Rect windowPlace() {
    engine::Node* frame = engine::ui::ScreenTargets::findShown("frame");
    if (!frame || !frame->getParent()) return kWindowPlace;
    const engine::Rect r = frame->getBoundingBox();
    const engine::Vec2 a = frame->getParent()->convertToWorldSpace(r.origin);
    const engine::Vec2 b = frame->getParent()->convertToWorldSpace(r.origin + engine::Vec2(r.size.width, r.size.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

ReloadNotice::~ReloadNotice() {
    if (auto* node = static_cast<ReloadNoticeNode*>(node_)) {
        // Must come before the removal: the node's destructor, whenever it runs, would otherwise
        // reach into a destroyed notice.
        node->disown();
        node->removeFromParent();
    }
}

void ReloadNotice::show(const std::string& heading, const std::vector<std::string>& lines) {
    hide();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // hide() has already cleared text_, so without a scene or a node the notice stays empty.
    if (!scene) return;
    const engine::Rect place = windowPlace();
    ReloadNoticeNode* node = ReloadNoticeNode::create(this, place.size.width, place.size.height);
    if (!node) return;
    node->setPosition(place.origin);
    text_ = heading;
    int shown = 0;
    for (const std::string& line : lines) {
        if (++shown > kMostLines - 1) {
            text_ += "\n(" + std::to_string(lines.size() - kMostLines + 2) + " more in the log)";
            break;
        }
        text_ += "\n" + line;
    }
    engine::Label* label = engine::Label::createWithTTF(text_, kFont, kFontSize,
                                                        engine::Size(place.size.width - 2 * kMargin, 0));
    if (label) {
        label->setTextColor(engine::Color4B{255, 236, 220, 255});
        // Anchored at its top left corner, so the text hangs down from just below the panel's
        // upper edge.
        label->setAnchorPoint({0, 1});
        label->setPosition(kMargin, place.size.height - kMargin / 2);
        node->addChild(label);
    }
    scene->addChild(node, kZOrder);
    node_ = node;
}

void ReloadNotice::hide() {
    text_.clear();
    if (!node_) return;
    engine::Node* node = node_;
    // Cleared before the removal, which may destroy the node, so node_ does not dangle.
    node_ = nullptr;
    node->removeFromParent();
}
