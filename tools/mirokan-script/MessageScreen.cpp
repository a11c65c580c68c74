/*
 * Works out which part of a message line or page the game's window cuts off. load() finds the
 * window node in the layout, turns its pictures into screen rectangles and derives the right edge
 * and the number of whole lines from them; a failure leaves its reason in problem_, which makes
 * ok() false. fit() puts a line through the game's parser by way of stores(), then walks its
 * characters once per glyph look against that right edge. The y axis points up, so a glyph's
 * bottom is its top minus its height.
 */
#include "mirokan-script/MessageScreen.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include "adv/Protagonist.h"
#include "app/AppDelegate.h"
#include "app/MoCommonUtil.h"
#include "app/TextEncoding.h"
#include "engine/base/Geometry.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutDescription.h"
#include "engine/nodes/Label.h"
#include "engine/render/FontLookup.h"
#include "stage/MsgCtrl.h"

namespace mirokan_script {

namespace {

constexpr const char* kLayoutFile = "images/Main/AdvScene.csb";
constexpr const char* kWindowNode = "window_message";
constexpr int kScreenWidth = 1334;
constexpr int kScreenBottom = 0;
/// "%F"/"%f" are measured as a value of two digits.
constexpr int kAssumedFlagValue = 10;

struct Look {
    int fontSize;
    int outline;
};

// The two looks of the window's glyphs: plain, and outlined over a faint window.
std::array<Look, 2> looks(const MessageGeometry& g) {
    // The order matters: fit() files the first look's results under plain and the second's under
    // faint.
    return {{{g.fontSize, 0}, {g.fontSize - MessageLayout::kOutlineFontShrink, MessageLayout::kOutlineWidth}}};
}

// Width and height of a PNG from its header; nothing for anything else.
std::optional<engine::Size> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
    auto word = [&](int at) {
        return static_cast<float>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
    };
    // In a PNG the IHDR chunk comes first, which puts the width at byte 16 and the height at byte
    // 20, both big-endian: 00 00 05 36 is 1334.
    return engine::Size(word(16), word(20));
}

// A node's place on the screen: screen = offset + scale * local.
struct Place {
    engine::Vec2 offset{0, 0};
    engine::Vec2 scale{1, 1};
};

bool isPicture(engine::LayoutNodeType type) {
    return type == engine::LayoutNodeType::Sprite || type == engine::LayoutNodeType::NineSlice;
}

// The node's content size: as written, or a picture's own size.
engine::Size contentSize(const engine::LayoutNodeDesc& node) {
    if (node.size) return *node.size;
    if (isPicture(node.type) && node.image)
        if (auto s = pngSize(engine::FileUtils::getInstance()->fullPathForFilename(*node.image))) return *s;
    // Reached also by a picture whose file is missing or no PNG; pictureBoxes leaves out whatever
    // has no positive width and height.
    return {};
}

// Where a node's own coordinates lie on the screen, from its parent's.
Place placeOf(const engine::LayoutNodeDesc& node, const Place& parent) {
    const engine::Size size = contentSize(node);
    // Without an anchor of its own a picture hangs by its centre, any other node by its lower-left
    // corner.
    const engine::Vec2 anchor = node.anchor.value_or(isPicture(node.type) ? engine::Vec2(0.5f, 0.5f) : engine::Vec2(0, 0));
    const engine::Vec2 scale = node.scale.value_or(engine::Vec2(1, 1));
    const engine::Vec2 position = node.position.value_or(engine::Vec2(0, 0));
    Place here;
    here.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    // The offset is the node's lower-left corner. A picture 200 wide at x 100, with anchor 0.5 and
    // scale 2, under a parent at offset 10 and scale 1, starts at 10 + (100 - 0.5 * 200 * 2) =
    // -90.
    here.offset = {parent.offset.x + parent.scale.x * (position.x - anchor.x * size.width * scale.x),
                   parent.offset.y + parent.scale.y * (position.y - anchor.y * size.height * scale.y)};
    return here;
}

// Screen rectangles of every picture of a node and below it.
void pictureBoxes(const engine::LayoutNodeDesc& node, const Place& parent, std::vector<engine::Rect>& out) {
    const Place here = placeOf(node, parent);
    const engine::Size size = contentSize(node);
    if (isPicture(node.type) && size.width > 0 && size.height > 0)
        out.emplace_back(here.offset.x, here.offset.y, size.width * here.scale.x, size.height * here.scale.y);
    for (const auto& child : node.children) pictureBoxes(child, here, out);
}

// The first node named `name` (depth first) and the place of its parent.
const engine::LayoutNodeDesc* findPlaced(const engine::LayoutNodeDesc& node, const Place& parent, std::string_view name,
                                         Place& parentOfFound) {
    if (node.name == name) {
        // The parent's place is handed out, not the node's own, because pictureBoxes applies the
        // node's placement itself and would otherwise count it twice.
        parentOfFound = parent;
        return &node;
    }
    const Place here = placeOf(node, parent);
    for (const auto& child : node.children)
        if (const auto* hit = findPlaced(child, here, name, parentOfFound)) return hit;
    return nullptr;
}

// The file lookup of the game over a resource root, for the time of one load.
class GameFiles {
public:
    // The FileUtils instance is shared, so the previous root and search paths are saved before
    // they are replaced; the destructor puts them back on the early returns of load() too.
    explicit GameFiles(const std::string& root) {
        auto* files = engine::FileUtils::getInstance();
        savedRoot_ = files->getResourceRoot();
        savedPaths_ = files->getSearchPaths();
        files->setResourceRoot(root);
        files->setSearchPaths(std::vector<std::string>(std::begin(AppDelegate::kSearchPaths), std::end(AppDelegate::kSearchPaths)));
    }
    ~GameFiles() {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot_);
        files->setSearchPaths(savedPaths_);
    }
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

std::string withProtagonistName(std::string_view sjis) {
    const std::string name = TextEncoding::utf8ToSjis(adv::kProtagonistName);
    std::string text(sjis);
    // The search resumes behind the inserted name, so the loop ends even if the name itself
    // contained the marker.
    for (std::size_t p = text.find(adv::kNameMarker); p != std::string::npos;
         p = text.find(adv::kNameMarker, p + name.size()))
        text.replace(p, adv::kNameMarker.size(), name);
    return text;
}

MessageScreen MessageScreen::load(const std::string& resourceRoot) {
    MessageScreen screen;
    const MessageGeometry& g = screen.geometry_;
    // Has to exist before the first lookup: the layout and its pictures are found through
    // FileUtils under this root.
    GameFiles files(resourceRoot);
    const std::string layoutPath = engine::FileUtils::getInstance()->fullPathForFilename(kLayoutFile);
    std::ifstream in(layoutPath, std::ios::binary);
    if (layoutPath.empty() || !in) {
        screen.problem_ = std::string(kLayoutFile) + " is not under '" + resourceRoot + "'";
        return screen;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto layout = engine::LayoutDescription::parse(text, layoutPath);
    Place windowPlace;
    // A layout that does not parse and one without the node both end as a null window, with the
    // same message.
    const engine::LayoutNodeDesc* window = layout ? findPlaced(layout->root, Place{}, kWindowNode, windowPlace) : nullptr;
    if (!window) {
        screen.problem_ = layoutPath + " has no " + kWindowNode;
        return screen;
    }
    // The window's picture is the one under the first line's top-left corner.
    std::vector<engine::Rect> boxes;
    pictureBoxes(*window, windowPlace, boxes);
    const engine::Vec2 origin(static_cast<float>(g.x), static_cast<float>(g.y));
    // The boxes are in depth-first order, parents before children; if several lie under the
    // corner, the first one wins.
    const auto body = std::find_if(boxes.begin(), boxes.end(), [&](const engine::Rect& r) { return r.contains(origin); });
    if (body == boxes.end()) {
        screen.problem_ = "no picture of " + std::string(kWindowNode) + " in " + layoutPath + " lies under the text";
        return screen;
    }
    screen.fontPath_ = engine::FontLookup::resolve(g.font);
    // A resolved path is not enough: a font that measures no height for the sample character is
    // refused too, as the line count below depends on glyph height.
    if (screen.fontPath_.empty() || engine::Label::measure("\xe3\x81\x82", screen.fontPath_, static_cast<float>(g.fontSize)).height <= 0) {
        screen.problem_ = std::string("the font ") + g.font + " cannot be had, nor a stand-in";
        return screen;
    }
    // The window is that picture and the pieces of frame joined to it (its top
    // and bottom borders); the name and place cards stand apart.
    engine::Rect frame = *body;
    // Passes repeat until one adds nothing, because a piece may touch only after another has
    // joined. With the frame ending at y 100, a piece from 150 to 200 listed before one from 100
    // to 150 joins in the second pass.
    for (bool grew = true; grew;) {
        grew = false;
        for (const engine::Rect& r : boxes) {
            // Gaps of up to one unit still count as touching: a box starting at 101 joins a frame
            // ending at 100, one starting at 102 does not.
            const bool touches = r.minX() <= frame.maxX() + 1 && r.maxX() >= frame.minX() - 1 &&
                                 r.minY() <= frame.maxY() + 1 && r.maxY() >= frame.minY() - 1;
            const engine::Rect joined(std::min(frame.minX(), r.minX()), std::min(frame.minY(), r.minY()),
                                      std::max(frame.maxX(), r.maxX()) - std::min(frame.minX(), r.minX()),
                                      std::max(frame.maxY(), r.maxY()) - std::min(frame.minY(), r.minY()));
            // A box already inside the frame changes nothing and must not set `grew`, or the loop
            // would not end.
            if (touches && !(joined == frame)) {
                frame = joined;
                grew = true;
            }
        }
    }
    // The text keeps the same margin from the window's right edge as from its left.
    const float margin = origin.x - frame.minX();
    // A frame from 100 to 1300 with text starting at 140 has a margin of 40 and a right edge of
    // 1260; a frame wider than the screen is cut to 1334 before the margin comes off.
    screen.rightEdge_ = static_cast<int>(std::min(frame.maxX(), static_cast<float>(kScreenWidth)) - margin);
    const float windowBottom = frame.minY();
    const bool screenCuts = windowBottom <= kScreenBottom;
    const float bottom = std::max(windowBottom, static_cast<float>(kScreenBottom));
    screen.bottomCut_ = screenCuts ? "the screen's bottom edge" : "the window's bottom edge";
    // The taller of the two looks decides, so a line counted as visible shows whole in either.
    float glyphHeight = 0;
    for (const Look& look : looks(g))
        glyphHeight = std::max(glyphHeight, engine::Label::measure("\xe3\x81\x82", screen.fontPath_,
                                                                   static_cast<float>(look.fontSize), look.outline)
                                                .height);
    int top = g.y;
    const int height = MessageLayout::lineHeight(g.fontSize, 1.0f);
    // With glyphs 30 high, the edge at 0 and tops at 90, 50 and 10, two lines count: the third
    // would end at -20. The window's row count caps the result.
    while (screen.visibleLines_ < g.rows && static_cast<float>(top) - glyphHeight >= bottom) {
        ++screen.visibleLines_;
        top = MessageLayout::nextLineTop(top, height, g.lineSpacing);
    }
    return screen;
}

MessageScreen::LineFit MessageScreen::stores(const std::string& sjis) {
    LineFit fit;
    // Declared before `window`, which is given a bare pointer to it, so that the array outlives
    // the window.
    std::array<int, MsgCtrl::kFlagCount> flags;
    flags.fill(kAssumedFlagValue);
    MsgCtrl window;
    window.setFlag(flags.data());
    fit.stored = window.parseString(0, sjis);
    for (int p = 0; p < fit.stored; ++p) fit.bytes += static_cast<char>(window.getByte(0, p));
    // A line that exactly fills the columns is drawn in full and keeps -1.
    if (fit.stored > MessageLayout::kStage.columns) fit.firstUndrawn = MessageLayout::kStage.columns;
    return fit;
}

MessageScreen::LineFit MessageScreen::fit(const std::string& sjis) const {
    LineFit fit = stores(sjis);
    // Without a loaded screen there is no edge or font to measure with, so the past-the-edge
    // fields keep their -1.
    if (!ok()) return fit;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fit.bytes.data());
    bool plain = true;
    for (const Look& look : looks(geometry_)) {
        int& firstPast = plain ? fit.plainPast : fit.faintPast;
        int& pastRight = plain ? fit.plainRight : fit.faintRight;
        MessageLayout::placeLine(bytes, fit.stored, geometry_.columns, geometry_.x, [&](int p, int length, int x) {
            const std::string utf8 = MoCommonUtil::sjisToUtf8C(fit.bytes.data() + p, static_cast<unsigned>(length));
            const float width = engine::Label::measure(utf8, fontPath_, static_cast<float>(look.fontSize), look.outline).width;
            const int right = static_cast<int>(static_cast<float>(x) + width);
            // Just the first character past the edge is kept. Fractions are dropped before the
            // comparison: with the edge at 1260, an end at 1260.9 still fits and 1261 does not.
            if (right > rightEdge_ && firstPast < 0) {
                firstPast = p;
                pastRight = right;
            }
            return width;
        });
        plain = false;
    }
    return fit;
}

// The name goes in before parsing because it may differ in length from its marker, and the
// window's limit applies to the finished line.
int messageLineBytes(std::string_view sjis) { return MessageScreen::stores(withProtagonistName(sjis)).stored; }

}  // namespace mirokan_script
