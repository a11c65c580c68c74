/*
 * Checks that a table builds cells just for the rows in view, reuses them while scrolling and
 * reports touches in the right order. The Rows object answers the table's questions and logs its
 * callbacks in one list, so the order of the calls is checked as well as their number. A changed
 * row count takes effect through reloadData().
 */
#include "StageFixture.h"

#include "engine/ui/TableView.h"

#include <string>

using engine::Size;
using engine::Vec2;
using engine::ui::TableView;
using engine::ui::TableViewCell;

namespace {

// Rows of 300 x 100 named "row<i>"; remembers what the table told it.
struct Rows : engine::ui::TableViewDataSource, engine::ui::TableViewDelegate {
    std::ptrdiff_t count = 20;
    std::vector<std::string> calls;
    Size cellSizeForTable(TableView*) override { return {300, 100}; }
    std::ptrdiff_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t idx) override {
        // A cell from the table's reuse queue is taken first, and a new one is made only when
        // there is none. The name is set either way, as a reused cell still carries that of its
        // former row.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        cell->setName("row" + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { calls.push_back("touched " + cell->getName()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { calls.push_back("highlight " + cell->getName()); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        calls.push_back("unhighlight " + cell->getName());
    }
};

// A 300 x 400 table at (100, 100), filled from the top down: four rows show.
class TableViewTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        table = TableView::create(&rows, Size(300, 400));
        table->setDelegate(&rows);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->setPosition(Vec2(100, 100));
        table->reloadData();
        scene->addChild(table);
    }
    void TearDown() override {
        // rows is destroyed with the fixture, so the table drops its pointer to it before the base
        // class purges the scene.
        table->setDelegate(nullptr);
        StageTest::TearDown();
    }
    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsFromTheTopWithOnlyTheCellsInView) {
    EXPECT_EQ(table->getLiveCellCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        // Row 0 at the top of the view: world y 400..500.
        EXPECT_FLOAT_EQ(cell->convertToWorldSpace(Vec2(0, 0)).y, 400.f - 100.f * static_cast<float>(i)) << i;
    }
    // Row 4 would span y 0..100 and so only touches the view's lower edge at 100; that does not
    // count as in view.
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
}

TEST_F(TableViewTest, TapHighlightsThenTouchesTheCellUnderTheFinger) {
    down(Vec2(200, 350));  // row 1 (world y 300..400)
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"highlight row1"}));
    up(Vec2(200, 350));
    // The highlight is taken back before the touch is reported.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"highlight row1", "unhighlight row1", "touched row1"}));
}

// The finger moves 100 up in steps of 25, which turns the touch into a scroll: the highlight ends
// and no touch is reported. The table starts at its minimum offset, the top, so a larger y shows
// that it scrolled.
TEST_F(TableViewTest, ADragUnhighlightsAndTouchesNothing) {
    drag(Vec2(200, 350), Vec2(200, 450), 4);
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"highlight row1", "unhighlight row1"}));
    EXPECT_GT(table->getContentOffset().y, table->minContainerOffset().y);
}

// Two rows fill y 300..500 of a view that reaches down to 100, so y 150 is inside the table but on
// no row. The second tap shows that the short table still answers on row 0.
TEST_F(TableViewTest, ATouchBelowTheLastCellOfAShortTableTouchesNothing) {
    rows.count = 2;
    table->reloadData();
    tap(Vec2(200, 150));  // the empty space under row 1
    EXPECT_TRUE(rows.calls.empty());
    tap(Vec2(200, 450));
    EXPECT_EQ(rows.calls.back(), "touched row0");
}

TEST_F(TableViewTest, ScrollingBuildsTheCellsComingIntoViewAndReusesTheOthers) {
    rows.count = 1000;
    table->reloadData();
    const std::size_t builtBefore = table->getCellsBuiltCount();
    std::size_t maxLive = 0;
    down(Vec2(200, 120));
    for (int i = 1; i <= 40; ++i) {
        // The step of 9.5 does not divide the row height, so the view often stops with a row
        // partly out at each end, the case that needs a fifth cell.
        move(Vec2(200, 120 + 9.5f * static_cast<float>(i)));  // 380 points up in all
        maxLive = std::max(maxLive, table->getLiveCellCount());
    }
    up(Vec2(200, 500));
    EXPECT_LE(maxLive, 5u);  // four rows, five while one is half out
    // The content moved 380 points: rows 0..3 gave way to rows 3..8.
    EXPECT_NE(table->cellAtIndex(7), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // The view moves on by only a few rows, so a small bound is enough; rebuilding the visible
    // rows on each of the 40 moves would far exceed it.
    EXPECT_LE(table->getCellsBuiltCount() - builtBefore, 8u);
    std::size_t children = table->getContainer()->getChildren().size();
    // Cells that scrolled out must have left the container, not merely be hidden in it.
    EXPECT_EQ(children, table->getLiveCellCount());
}

}  // namespace
