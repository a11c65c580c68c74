#pragma once
// What a player could tap at this moment, read off the running scene the way a
// person reads a screen: the buttons and table rows that are shown, enabled and
// reachable by a touch, front to back, down to the first layer that takes every
// touch (a modal dialog or a blocking overlay). Only looks: no callback is run
// and nothing is changed.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

struct TapTarget {
    enum class Kind { Button, TableRow };
    Kind kind = Kind::Button;
    Node* node = nullptr;      ///< the widget or the table's cell (not owning; valid this frame)
    Vec2 point;                ///< where to tap, design points, y up
    Rect area;                 ///< what it covers on screen, design points, y up
    std::string name;          ///< the node's name ("bt_select2"), or "row N" for a table's cell
    std::string text;          ///< what it shows: the button's title or the row's labels, joined by " / "
};

class ScreenTargets {
public:
    /// Everything a tap could reach now, in the order a touch would be offered.
    static std::vector<TapTarget> collect();
    /// The first node of that name below the running scene that is shown
    /// (itself and every ancestor visible, not fully transparent); null if none.
    static Node* findShown(const std::string& name);
    /// Every label's text below `node`, in drawing order, joined by " / ".
    static std::string textBelow(const Node* node);
};

}  // namespace engine::ui
