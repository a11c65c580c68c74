// The services that reach into the engine: frame rate, the touch test and
// numbers drawn with digit pictures.
#include "app/MoCommonUtil.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/NodeUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/input/Touch.h"

#include <algorithm>
#include <cstdio>

namespace {
// Seconds between frames: sixty frames a second here, two a second with the slow interval below.
constexpr double kFastInterval = 1.0 / 60.0;
constexpr double kSlowInterval = 0.5;
// At most nine digits are drawn however many names are passed, so the largest number a badge can
// show is 999,999,999, which fits in an int.
constexpr std::size_t kMaxDigitColumns = 9;

// An empty name stands for a part the caller does not use, and a name with no matching node is
// passed over, so layouts may leave parts out.
void setVisibleByName(engine::Node* root, const std::string& name, bool visible) {
    if (name.empty()) return;
    if (engine::Node* child = engine::utils::findChild(root, name)) child->setVisible(visible);
}
}  // namespace

void MoCommonUtil::setFPSFast() { engine::Director::getInstance()->setAnimationInterval(kFastInterval); }

void MoCommonUtil::setFPSSlow() { engine::Director::getInstance()->setAnimationInterval(kSlowInterval); }

// The touch is brought into the node's own coordinates, so it can be compared with the content
// size directly. All four edges count as inside: on a node 100 wide, x = 0 and x = 100 both hit.
// Visibility plays no part in the answer.
bool MoCommonUtil::checkTouch(engine::Node* node, engine::Touch* touch) {
    if (node == nullptr || touch == nullptr) return false;
    const engine::Vec2 p = node->convertToNodeSpace(touch->getLocation());
    const engine::Size size = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// Formats the value to the width of the digit nodes, then gives each node one character from the
// left. With four names, 42 becomes "  42", "0042" or "42  ". A longer value is not cut in the
// result: 1234 with three names draws 1, 2, 3 and returns 4.
int MoCommonUtil::setNumber(engine::Node* node, const std::vector<std::string>& digitPictures,
                            const std::vector<std::string>& digitNodeNames, int value, bool zeroPadded,
                            bool leftAligned) {
    const std::size_t columns = std::min(kMaxDigitColumns, digitNodeNames.size());
    // "%%%s%s%dd" with "-" when left-aligned and "0" when zero-padded; printf
    // ignores the "0" beside the "-", so left alignment needs one format only,
    // and the width goes in through '*' so every format stays a literal.
    const int width = static_cast<int>(columns);
    char text[32];
    const int length = leftAligned  ? std::snprintf(text, sizeof text, "%-*d", width, value)
                       : zeroPadded ? std::snprintf(text, sizeof text, "%0*d", width, value)
                                    : std::snprintf(text, sizeof text, "%*d", width, value);
    // Checked only after formatting, so a caller without a node still gets the length.
    if (node == nullptr) return length;
    for (std::size_t i = 0; i < columns; ++i) {
        engine::Node* child = engine::utils::findChild(node, digitNodeNames[i]);
        if (child == nullptr) continue;
        const char c = static_cast<std::size_t>(length) > i ? text[i] : ' ';
        // Padding blanks and a minus sign are not digits, so their nodes are hidden.
        const bool digit = c >= '0' && c <= '9';
        // For a blank or a minus sign this wraps to a huge number, so it may be used only after
        // the digit test below.
        const auto index = static_cast<std::size_t>(c - '0');
        child->setVisible(digit);
        if (!digit || index >= digitPictures.size()) continue;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) sprite->setTexture(digitPictures[index]);
    }
    return length;
}

// Draws a count of 1 or more and hides every named part for 0 or less. The number is limited by
// both the maximum and the digit nodes: 120 with maximum 99 and two nodes draws 99, with the
// multiple and overMax parts shown.
void MoCommonUtil::setBadgeNumber(engine::Node* node, const std::vector<std::string>& digitPictures,
                                  const std::vector<std::string>& digitNodeNames, int value, int maximum,
                                  bool zeroPadded, bool leftAligned, const BadgeParts& parts) {
    if (node == nullptr) return;
    const bool shown = value >= 1;
    setVisibleByName(node, parts.badge, shown);
    if (!shown) {
        setVisibleByName(node, parts.single, false);
        setVisibleByName(node, parts.multiple, false);
        setVisibleByName(node, parts.overMax, false);
        for (const auto& name : digitNodeNames) setVisibleByName(node, name, false);
        return;
    }
    const std::size_t columns = std::min(kMaxDigitColumns, digitNodeNames.size());
    long long capacity = 1;
    for (std::size_t i = 0; i < columns; ++i) capacity *= 10;
    const long long capped = std::min({static_cast<long long>(value), static_cast<long long>(maximum), capacity - 1});
    // The lower bound matters when the maximum is negative, as the capped number would then be
    // negative too.
    setNumber(node, digitPictures, digitNodeNames, static_cast<int>(std::max(0LL, capped)), zeroPadded, leftAligned);
    // These three look at the value before capping, which is how overMax can tell that the drawn
    // number was cut.
    setVisibleByName(node, parts.single, value < 10);
    setVisibleByName(node, parts.multiple, value >= 10);
    setVisibleByName(node, parts.overMax, value > maximum);
}
