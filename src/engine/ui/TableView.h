#pragma once
// A vertical list of equal cells on a scroll view. Cells are asked from the
// data source only when they come into view; cells that leave the view are
// taken out and kept for reuse (dequeueCell), so the number of live cells stays
// bounded by what the view shows.
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

#include <cstddef>
#include <vector>

namespace engine::ui {

class TableView;

/// Not owned by the table; must outlive it or be cleared.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    virtual TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t idx) = 0;
    virtual std::ptrdiff_t numberOfCellsInTableView(TableView* table) = 0;
};

/// Not owned by the table; must outlive it or be cleared.
class TableViewDelegate : public ScrollViewDelegate {
public:
    /// A touch that began on the cell ended there without scrolling the table.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    /// The finger went down on the cell.
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    /// The finger left the cell: lifted, cancelled or turned into a scroll.
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    /// Asks the data source again for everything; the top (with top-down fill) is shown.
    void reloadData();
    /// A cell taken out of view, for the data source to fill again; null when none.
    TableViewCell* dequeueCell();
    /// The live cell of an index, or null when it is not in view.
    TableViewCell* cellAtIndex(std::ptrdiff_t idx) const;
    void updateCellAtIndex(std::ptrdiff_t idx);

    /// How many times the data source was asked for a cell since creation.
    std::size_t getCellsBuiltCount() const { return cellsBuilt_; }
    std::size_t getLiveCellCount() const { return live_.size(); }

protected:
    TableView() = default;
    void onScrolled() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    std::ptrdiff_t indexAtContainerY(float y) const;
    Vec2 offsetOfIndex(std::ptrdiff_t idx) const;
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);
    void insertCell(std::ptrdiff_t idx);
    void dropTouchedCell();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    Size cellSize_;
    std::ptrdiff_t cellCount_ = 0;
    std::vector<TableViewCell*> live_;             // children of the container, owned as children
    std::vector<RefPtr<TableViewCell>> freed_;     // out of view, kept for dequeueCell
    TableViewCell* touchedCell_ = nullptr;         // one of live_, or null
    std::size_t cellsBuilt_ = 0;
    bool laying_ = false;
};

}  // namespace engine::ui
