/*
 * Lists tap targets by walking the touch listeners in dispatch order and testing one point of each
 * candidate. That point is the middle of the part on screen, and a widget counts only if its own
 * hit test accepts the point and no swallowing widget met earlier does. Tables are opened up into
 * their rows instead of being listed themselves. The walk's order matters, because the list of
 * swallowing widgets grows along the way and a swallowing layer over the whole screen ends it.
 * Searching by name is separate and walks the node tree instead of the listeners.
 */
#include "engine/ui/ScreenTargets.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingArea.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace engine::ui {
namespace {

// Maps two opposite corners and sorts them, so a mirrored node still gets a positive size: with x
// scale -1 at x 100, a width of 40 maps to 100 and 60, giving x 60 and width 40. Only two corners
// are mapped, so this is not the full bounds of a rotated node.
Rect worldRect(const Node* node, Size size) {
    const Affine toWorld = node->getNodeToWorldAffine();
    const Vec2 a = toWorld.apply({0, 0});
    const Vec2 b = toWorld.apply({size.width, size.height});
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Rect visibleArea() {
    const Director* director = Director::getInstance();
    const Vec2 o = director->getVisibleOrigin();
    const Size s = director->getVisibleSize();
    return {o.x, o.y, s.width, s.height};
}

bool covers(const Rect& outer, const Rect& inner) {
    return outer.origin.x <= inner.origin.x && outer.origin.y <= inner.origin.y &&
           outer.origin.x + outer.size.width >= inner.origin.x + inner.size.width &&
           outer.origin.y + outer.size.height >= inner.origin.y + inner.size.height;
}

// The middle of the part of `r` inside the screen; a rectangle half off screen
// is tapped where it shows.
Vec2 shownMiddle(const Rect& r, const Rect& screen) {
    // On a screen starting at x 0, a rectangle from -50 to 50 gives x 25. Without overlap the
    // result lies outside the screen: -200 to -100 gives 0 and -100, so -50, which callers reject
    // with screen.contains.
    const float x0 = std::max(r.origin.x, screen.origin.x);
    const float y0 = std::max(r.origin.y, screen.origin.y);
    const float x1 = std::min(r.origin.x + r.size.width, screen.origin.x + screen.size.width);
    const float y1 = std::min(r.origin.y + r.size.height, screen.origin.y + screen.size.height);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

bool shownEnough(const Node* node) {
    return node->isVisibleInTree() && node->getDisplayedOpacity() > 0;
}

// Depth first, the node itself before its children. A hidden node ends its whole branch, so labels
// inside it add nothing.
void appendText(const Node* node, std::string& out) {
    if (!node->isVisible()) return;
    if (const auto* label = dynamic_cast<const Label*>(node); label && !label->getString().empty()) {
        if (!out.empty()) out += " / ";
        out += label->getString();
    }
    for (const Node* child : node->getChildren()) appendText(child, out);
}

void addRows(TableView* table, const Rect& screen, std::vector<TapTarget>& out) {
    TableViewDataSource* source = table->getDataSource();
    Node* container = table->getContainer();
    if (!source || !container) return;
    // One size from the data source serves every row; the cell's own content size is not used.
    const Size cellSize = source->cellSizeForTable(table);
    for (Node* child : container->getChildren()) {
        auto* cell = dynamic_cast<TableViewCell*>(child);
        if (!cell || cell->getIdx() == TableViewCell::kNoIndex || !cell->isVisible()) continue;
        if (cell->getChildrenCount() == 0) continue;  // a filler row shows nothing to pick
        const Rect area = worldRect(cell, cellSize);
        const Vec2 p = shownMiddle(area, screen);
        // The point is cut to the screen but not to the table, so the table's hit test and the
        // clips above the cell must accept it too. A row whose point is scrolled out of view is
        // left out.
        if (!screen.contains(p) || !table->hitTest(p) || !isInsideClippingAncestors(cell, p)) continue;
        TapTarget t;
        t.kind = TapTarget::Kind::TableRow;
        t.node = cell;
        t.point = p;
        t.area = area;
        t.name = "row " + std::to_string(cell->getIdx());
        t.text = ScreenTargets::textBelow(cell);
        out.push_back(std::move(t));
    }
}

// A row's text may stand beside its button rather than in it (a list draws
// the label over the button, or leaves it hidden where the picture carries the
// same words): the labels among the siblings whose middle lies on the button.
std::string siblingText(const Widget* widget) {
    const Node* parent = widget->getParent();
    if (!parent) return "";
    // Both boxes come from children of the same parent and are compared directly, with no mapping
    // to world space. Unlike appendText this does not check visibility, so hidden labels count as
    // well.
    const Rect box = widget->getBoundingBox();
    std::string text;
    for (const Node* sibling : parent->getChildren()) {
        const auto* label = dynamic_cast<const Label*>(sibling);
        if (!label || label->getString().empty()) continue;
        const Rect r = label->getBoundingBox();
        if (!box.contains(Vec2(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2))) continue;
        if (!text.empty()) text += " / ";
        text += label->getString();
    }
    return text;
}

bool shadowed(const std::vector<Widget*>& above, Vec2 p) {
    return std::any_of(above.begin(), above.end(), [p](const Widget* w) { return w->hitTest(p); });
}

}  // namespace

std::vector<TapTarget> ScreenTargets::collect() {
    std::vector<TapTarget> out;
    const Rect screen = visibleArea();
    std::vector<Widget*> swallowingAbove;  // what a touch would stop at before reaching later widgets
    for (EventListenerTouchOneByOne* listener :
         Director::getInstance()->getEventDispatcher()->touchListenersInDispatchOrder()) {
        Node* node = listener->getAssociatedNode();
        if (!node) continue;  // a fixed-priority listener: its area is its own business
        if (auto* table = dynamic_cast<TableView*>(node)) {
            if (shownEnough(table)) addRows(table, screen, out);
            continue;
        }
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            // Disabled, untouchable or unseen widgets are skipped before the swallowing list is
            // filled, so they do not shadow what lies behind them.
            if (dynamic_cast<ScrollView*>(widget) || !widget->isEnabled() || !widget->isTouchEnabled() ||
                !shownEnough(widget))
                continue;
            const Rect area = worldRect(widget, widget->getContentSize());
            const Vec2 p = shownMiddle(area, screen);
            if (screen.contains(p) && widget->hitTest(p) && !shadowed(swallowingAbove, p)) {
                TapTarget t;
                t.node = widget;
                t.point = p;
                t.area = area;
                t.name = widget->getName();
                // The first source that gives any text wins: the button's title, then labels
                // inside the widget, then labels lying on it.
                if (const auto* button = dynamic_cast<Button*>(widget)) t.text = button->getTitleText();
                if (t.text.empty()) t.text = textBelow(widget);
                if (t.text.empty()) t.text = siblingText(widget);
                out.push_back(std::move(t));
            }
            // Added after its own test, or the widget would shadow itself. It is added even when
            // not listed, because it can still stop touches at the points of later widgets.
            if (widget->isSwallowTouches()) swallowingAbove.push_back(widget);
            continue;
        }
        // A layer over the whole screen that swallows takes every touch that
        // reaches it: nothing drawn beneath it can be tapped.
        if (listener->isSwallowTouches() && node->isVisibleInTree() &&
            covers(worldRect(node, node->getContentSize()), screen))
            break;
    }
    return out;
}

// Depth-first search with its own stack instead of recursion. A hidden node drops its whole
// branch, while a fully transparent node of the right name is only passed over and its children
// are still searched.
Node* ScreenTargets::findShown(const std::string& name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    std::vector<Node*> stack{scene};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (!node->isVisible()) continue;
        if (node->getName() == name && shownEnough(node)) return node;
        const auto& children = node->getChildren();
        // Pushed in reverse so that the first child is popped first; with several nodes of the
        // same name, the earliest in child order is returned.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

std::string ScreenTargets::textBelow(const Node* node) {
    std::string text;
    // A null node gives an empty text.
    if (node) appendText(node, text);
    return text;
}

}  // namespace engine::ui
