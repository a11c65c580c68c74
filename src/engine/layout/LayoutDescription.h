#pragma once
// A layout file read into plain data: the node tree and its timeline, fully
// validated, before any engine node exists. The reader instances nodes from
// it; tests and tools can inspect it without a scene. Format: docs/layout-format.md.
#include "engine/base/Geometry.h"
#include "engine/layout/LayoutTimelineData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LayoutNodeType : std::uint8_t {
    Node,
    Sprite,
    NineSlice,
    ColorLayer,
    Text,
    Button,
    Slider,
    RadioButton,
    ScrollView,
    PageView,
};
inline constexpr std::size_t kLayoutNodeTypeCount = 10;

/// The name written in the file for a type ("node", "sprite", ...).
std::string_view layoutNodeTypeName(LayoutNodeType type);

enum class LayoutTextAlign : std::uint8_t { Left, Center, Right };
enum class LayoutScrollDirection : std::uint8_t { Vertical, Horizontal };

/// One node of the file. Optional members are absent when the file leaves the
/// engine's default in place.
struct LayoutNodeDesc {
    LayoutNodeType type = LayoutNodeType::Node;
    std::string name;
    std::optional<int> tag;
    std::optional<Vec2> position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    std::optional<Vec2> scale;
    std::optional<int> opacity;
    std::optional<bool> visible;
    std::optional<int> z;
    std::optional<Color3B> color;

    // Pictures: sprite and nine-slice "image"; button "normal", "pressed",
    // "disabled"; slider "bar", "progress", "ball"; radio button "off", "on".
    std::optional<std::string> image;
    std::optional<Rect> capInsets;
    std::optional<std::string> normal;
    std::optional<std::string> pressed;
    std::optional<std::string> disabled;
    std::optional<std::string> bar;
    std::optional<std::string> progress;
    std::optional<std::string> ball;
    std::optional<std::string> off;
    std::optional<std::string> on;

    // Text of a text node, or the title of a button.
    std::optional<std::string> text;
    std::optional<std::string> font;
    std::optional<float> fontSize;
    std::optional<Color3B> textColor;
    std::optional<LayoutTextAlign> align;
    std::optional<float> width;

    // Widget state.
    std::optional<bool> touchEnabled;
    std::optional<bool> bright;
    std::optional<int> percent;
    std::optional<bool> selected;
    std::optional<Size> innerSize;
    std::optional<LayoutScrollDirection> direction;
    std::optional<bool> bounce;

    std::vector<LayoutNodeDesc> children;
};

struct LayoutDescription {
    LayoutNodeDesc root;
    std::optional<LayoutTimelineData> timeline;
    std::size_t nodeCount = 0;

    /// Parses and validates a layout file's text. On any fault logs one line
    /// naming `file` (and the parser position or the offending node and field)
    /// and returns nothing.
    static std::optional<LayoutDescription> parse(std::string_view text, const std::string& file);

    /// The first node named `name` in depth-first child order, root included.
    const LayoutNodeDesc* find(std::string_view name) const;
    /// Every picture the nodes show, once each, in depth-first order (empty names left out).
    std::vector<std::string> pictures() const;
};

}  // namespace engine
