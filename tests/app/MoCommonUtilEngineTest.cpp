/*
 * Runs MoCommonUtil's touch check, digit columns and badge against live nodes hung in the engine
 * fixture's scene. The digit fixture writes pictures whose width stands for their digit, puts
 * sprites below a root node, and reads the displayed number back from the sprites' visibility and
 * texture width. The table cases run on the same sprites one after another, so what one call
 * leaves behind is the starting state of the next.
 */
#include "app/MoCommonUtil.h"

#include "app/TempFolder.h"

#include "engine/EngineFixture.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Node.h"
#include "engine/RenderTestSupport.h"
#include "engine/base/JoinText.h"
#include "engine/nodes/Sprite.h"
#include "engine/input/Touch.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {

class MoCommonUtilEngineTest : public enginetest::EngineTest {};

}  // namespace

TEST_F(MoCommonUtilEngineTest, CheckTouchUsesTheNodesOwnRectangleEdgesIncluded) {
    auto* parent = engine::Node::create();
    parent->setPosition(Vec2(100, 50));
    parent->setScale(2.0f);
    scene->addChild(parent);
    auto* node = engine::Node::create();
    // The parent's offset and scale apply to the child: the left edge is 100 + 2 * 10 = 120 and
    // the right edge 120 + 2 * 100 = 320; vertically 50 + 2 * 10 = 70 and 70 + 2 * 50 = 170.
    node->setPosition(Vec2(10, 10));
    node->setContentSize(engine::Size(100, 50));
    parent->addChild(node);
    // The node covers world x 120..320, y 70..170.
    struct Case {
        Vec2 at;
        bool inside;
    };
    // The misses each lie beyond one edge while the other coordinate stays inside, so a failure
    // points at a single edge.
    const Case cases[] = {
        {{120, 70}, true},    // bottom-left corner
        {{320, 170}, true},   // top-right corner
        {{220, 120}, true},
        {{119.9f, 100}, false},
        {{200, 170.1f}, false},
        {{321, 100}, false},
        {{200, 69}, false},
    };
    for (const auto& c : cases) {
        auto* touch = engine::Touch::create(1, c.at);
        EXPECT_EQ(MoCommonUtil::checkTouch(node, touch), c.inside) << c.at.x << "," << c.at.y;
    }
    // (200, 100) is inside the rectangle, so the null node alone accounts for the false result.
    EXPECT_FALSE(MoCommonUtil::checkTouch(nullptr, engine::Touch::create(1, {200, 100})));
    EXPECT_FALSE(MoCommonUtil::checkTouch(node, nullptr));
}

namespace {

// Ten digit pictures told apart by their width: digit d is d + 1 pixels wide.
class MoCommonUtilDigitTest : public MoCommonUtilEngineTest {
protected:
    void SetUp() override {
        MoCommonUtilEngineTest::SetUp();
        for (int d = 0; d < 10; ++d)
            pictures.push_back(rendertest::writeTestPng(dir_.path(), engine::joinText({"n", std::to_string(d), ".png"}), d + 1, 4,
                                                        {255, 255, 255, 255}));
        root = engine::Node::create();
        scene->addChild(root);
        auto* holder = engine::Node::create();  // digits need not be direct children
        root->addChild(holder);
        for (int i = 0; i < 4; ++i) {
            // All columns start on picture 9, so a column that a call leaves alone reads as 9.
            auto* digit = engine::Sprite::create(pictures[9]);
            digit->setName(engine::joinText({"d", std::to_string(i)}));
            holder->addChild(digit);
            digits.push_back(digit);
            // The order of the names is the order of the columns, leftmost first.
            names.push_back(engine::joinText({"d", std::to_string(i)}));
        }
    }

    // What each column shows: a digit, or '.' for a hidden column.
    std::string shown() const {
        // A visible sprite 5 pixels wide reads as '0' + 5 - 1 = '4'. The picture of a hidden
        // sprite is not looked at.
        std::string out;
        for (auto* d : digits)
            out += d->isVisible() ? static_cast<char>('0' + static_cast<int>(d->getTextureRect().size.width) - 1) : '.';
        return out;
    }

    testing_support::TempFolder dir_ {"digits"};
    std::vector<std::string> pictures;
    std::vector<std::string> names;
    std::vector<engine::Sprite*> digits;
    engine::Node* root = nullptr;
};

}  // namespace

TEST_F(MoCommonUtilDigitTest, SetNumberFormatsIntoTheColumns) {
    struct Case {
        int value;
        bool zero;
        bool left;
        const char* shows;
        int length;
    };
    // A character that is not a digit hides its column but still counts in the length: -7 becomes
    // two spaces, the sign and 7, or "-007" with zero padding, and both have length 4.
    const Case cases[] = {
        {42, false, false, "..42", 4},
        {42, true, false, "0042", 4},
        {42, false, true, "42..", 4},
        {42, true, true, "42..", 4},  // left alignment wins over zero padding, as in printf
        {0, false, false, "...0", 4},
        {-7, false, false, "..." "7", 4},
        {-7, true, false, ".007", 4},  // the sign's column is hidden
        {1234, false, false, "1234", 4},
        {98765, false, false, "9876", 5},  // wider than the columns: the first four characters
    };
    // Hidden columns have to come back: the first case hides two of them and the second shows
    // zeros there.
    for (const auto& c : cases) {
        EXPECT_EQ(MoCommonUtil::setNumber(root, pictures, names, c.value, c.zero, c.left), c.length) << c.value;
        EXPECT_EQ(shown(), c.shows) << c.value << " zero " << c.zero << " left " << c.left;
    }
}

TEST_F(MoCommonUtilDigitTest, SetNumberSkipsMissingChildrenAndPictures) {
    std::vector<std::string> withMissing = names;
    withMissing[1] = "nowhere";
    // The result is the length of the formatted text, not the number of columns found, so it stays
    // 4.
    EXPECT_EQ(MoCommonUtil::setNumber(root, pictures, withMissing, 1234, false, false), 4);
    EXPECT_EQ(shown(), "19" "34");  // column 1 has no child: d1 keeps its picture
    // Pictures for 0, 1 and 2 only. In 1290 the third column needs 9 and keeps the 3 that 1234
    // gave it, while the second column is found again and shows 2.
    const std::vector<std::string> fewPictures(pictures.begin(), pictures.begin() + 3);
    MoCommonUtil::setNumber(root, fewPictures, names, 1290, false, false);
    EXPECT_EQ(shown(), "1230");  // 9 has no picture: its column stays as it was but shows
    EXPECT_EQ(MoCommonUtil::setNumber(nullptr, pictures, names, 5, false, false), 4);
}

TEST_F(MoCommonUtilDigitTest, BadgeHidesBelowOneAndCapsItsValue) {
    const char* kParts[] = {"badge", "single", "multiple", "over"};
    // Same order as kParts, so index i also picks the matching letter of "BSMO" below.
    std::vector<engine::Node*> markers;
    for (const char* name : kParts) {
        auto* n = engine::Node::create();
        n->setName(name);
        root->addChild(n);
        markers.push_back(n);
    }
    const MoCommonUtil::BadgeParts parts {"badge", "single", "multiple", "over"};
    struct Case {
        int value;
        int maximum;
        const char* shows;
        const char* markersShown;  // badge, single, multiple, over
    };
    // The value is cut to the maximum first, and "over" shows only when that happened: 150 becomes
    // 99 with the mark. 123456 is below its maximum, so it gets no mark, but it shows 9999 where
    // setNumber would show the first four digits, 1234.
    const Case cases[] = {
        {0, 99, "....", "----"},
        {-3, 99, "....", "----"},
        {1, 99, "...1", "BS--"},
        {10, 99, "..10", "B-M-"},
        {150, 99, "..99", "B-MO"},
        {123456, 1000000, "9999", "B-M-"},  // four digit nodes show at most 9999
    };
    for (const auto& c : cases) {
        MoCommonUtil::setBadgeNumber(root, pictures, names, c.value, c.maximum, false, false, parts);
        std::string flags;
        for (std::size_t i = 0; i < markers.size(); ++i) flags += markers[i]->isVisible() ? "BSMO"[i] : '-';
        EXPECT_EQ(shown(), c.shows) << c.value;
        EXPECT_EQ(flags, c.markersShown) << c.value;
    }
}
