/*
 * Keeps live cells only for the indices that the scroll offset brings into view. reloadData()
 * sizes the container from the data source and sets the start offset; from then on each scroll
 * reaches layoutVisibleCells() through onScrolled(), which recycles cells out of range and asks
 * the data source for the absent ones. Cells move between live_ and freed_, from where the data
 * source can take them back with dequeueCell(). The touch handlers track one pressed cell and give
 * it up once the drag scrolls.
 */
#include "engine/ui/TableView.h"

#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize, nullptr)) {
        delete table;
        return nullptr;
    }
    table->setDirection(Direction::VERTICAL);
    // The source and direction must be set before reloadData(), which asks the source for the cell
    // size and count.
    table->dataSource_ = dataSource;
    table->autorelease();
    table->reloadData();
    return table;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    // The base class keeps its own pointer for scroll events; tableDelegate_ serves the cell
    // events.
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    reloadData();
}

void TableView::reloadData() {
    dropTouchedCell();
    while (!live_.empty()) recycle(live_.back());
    cellSize_ = dataSource_ ? dataSource_->cellSizeForTable(this) : Size();
    cellCount_ = dataSource_ ? std::max<std::ptrdiff_t>(dataSource_->numberOfCellsInTableView(this), 0) : 0;
    const Size view = getViewSize();
    // Ten cells of height 50 in a view of 300 make a container of 500, and top-down filling starts
    // at offset 300 - 500 = -200. A short table is padded to the view's height.
    const float height = std::max(static_cast<float>(cellCount_) * cellSize_.height, view.height);
    setInnerContainerSize(Size(std::max(cellSize_.width, view.width), height));
    // Start where the first cell is: the top for top-down filling, else the bottom.
    const Vec2 start = fillOrder_ == VerticalFillOrder::TOP_DOWN ? Vec2(0, view.height - height) : Vec2(0, 0);
    setContentOffset(start);
    layoutVisibleCells();
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    TableViewCell* cell = freed_.back().get();
    // The entry in freed_ may hold the last reference, so the cell is handed to the autorelease
    // pool before that entry is popped.
    cell->retain();
    cell->autorelease();
    freed_.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(std::ptrdiff_t idx) const {
    for (TableViewCell* cell : live_)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(std::ptrdiff_t idx) {
    if (idx < 0 || idx >= cellCount_) return;
    // Recycling first puts this cell at the back of freed_, so the data source gets the same one
    // if it dequeues now.
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    insertCell(idx);
}

std::ptrdiff_t TableView::indexAtContainerY(float y) const {
    if (cellCount_ == 0 || cellSize_.height <= 0) return TableViewCell::kNoIndex;
    const float height = getInnerContainerSize().height;
    // With height 500 and cells of 50, top-down, y = 120 lies 380 below the top: 380 / 50 = 7.6,
    // index 7. Points beyond the cells clamp to the first or last index.
    const float fromFirst = fillOrder_ == VerticalFillOrder::TOP_DOWN ? height - y : y;
    const auto idx = static_cast<std::ptrdiff_t>(std::floor(fromFirst / cellSize_.height));
    return std::clamp<std::ptrdiff_t>(idx, 0, cellCount_ - 1);
}

Vec2 TableView::offsetOfIndex(std::ptrdiff_t idx) const {
    // Gives the cell's bottom-left corner, hence idx + 1 when counting from the top: index 7 of
    // the same table sits at 500 - 400 = 100.
    const float h = cellSize_.height;
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN)
        return {0, getInnerContainerSize().height - static_cast<float>(idx + 1) * h};
    return {0, static_cast<float>(idx) * h};
}

void TableView::onScrolled() {
    layoutVisibleCells();
    ScrollView::onScrolled();
}

void TableView::layoutVisibleCells() {
    // Data source and delegate callbacks can scroll the table; the flag stops a nested pass from
    // changing live_ during this one.
    if (laying_ || !getContainer()) return;
    laying_ = true;
    if (cellCount_ == 0 || cellSize_.height <= 0) {
        while (!live_.empty()) recycle(live_.back());
        laying_ = false;
        return;
    }
    // The part of the container inside the view, shrunk a hair so that a cell
    // merely touching an edge is not built.
    constexpr float kEdge = 0.01f;
    // The offset is the container's position, so its negative is the view's bottom in container
    // coordinates. At offset -200 with a view of 300 the range is 200.01 to 499.99, giving indices
    // 5 to 0; an exact 200 would add index 6.
    const float bottom = -getContentOffset().y + kEdge;
    const float top = -getContentOffset().y + getViewSize().height - kEdge;
    const std::ptrdiff_t a = indexAtContainerY(top), b = indexAtContainerY(bottom);
    const std::ptrdiff_t lo = std::min(a, b), hi = std::max(a, b);
    // Runs backwards because recycle() erases from live_; the bounds check covers a delegate
    // callback that removes more cells.
    for (std::size_t i = live_.size(); i-- > 0;) {
        if (i >= live_.size()) continue;
        TableViewCell* cell = live_[i];
        if (cell->getIdx() < lo || cell->getIdx() > hi) recycle(cell);
    }
    // Filling comes after recycling so that cells just freed can be reused in the same pass.
    for (std::ptrdiff_t idx = lo; idx <= hi; ++idx)
        if (!cellAtIndex(idx)) insertCell(idx);
    laying_ = false;
}

void TableView::insertCell(std::ptrdiff_t idx) {
    if (!dataSource_) return;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    ++cellsBuilt_;
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetOfIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    // The data source may return a cell that is already live; it must not be listed twice.
    if (std::find(live_.begin(), live_.end(), cell) == live_.end()) live_.push_back(cell);
}

void TableView::recycle(TableViewCell* cell) {
    if (cell == touchedCell_) dropTouchedCell();
    // The delegate is told while the cell still has its index and parent. freed_ must take its
    // reference before the removal below, which could otherwise destroy the cell.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    auto it = std::find(live_.begin(), live_.end(), cell);
    if (it != live_.end()) live_.erase(it);
    freed_.emplace_back(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::dropTouchedCell() {
    TableViewCell* cell = touchedCell_;
    // Cleared before the callback, so a nested call does not unhighlight twice.
    touchedCell_ = nullptr;
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    const Vec2 p = getContainer()->convertToNodeSpace(touch->getLocation());
    const Size inner = getInnerContainerSize();
    touchedCell_ = nullptr;
    if (p.x >= 0 && p.x <= inner.width && p.y >= 0 && p.y <= inner.height) {
        touchedCell_ = cellAtIndex(indexAtContainerY(p.y));
        // The index lookup clamps: with two cells of 50 in a container of 300, a touch at y = 100
        // finds index 1, which spans 200 to 250, and is rejected.
        if (touchedCell_ && static_cast<float>(cellCount_) * cellSize_.height < inner.height) {
            // Below the last cell of a short table there is no cell.
            const Vec2 at = touchedCell_->getPosition();
            if (p.y < at.y || p.y > at.y + cellSize_.height) touchedCell_ = nullptr;
        }
        if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_);
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    // The base call comes first because it decides whether this move has become a drag.
    ScrollView::onTouchMoved(touch, event);
    if (touchedCell_ && isDragging()) dropTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (touch->getId() == trackedTouchId() && touchedCell_) {
        // The unhighlight callback may recycle the cell, so it is held here, and the parent check
        // below skips the tap if it was taken out.
        RefPtr<TableViewCell> cell(touchedCell_);
        dropTouchedCell();
        const Vec2 p = cell->convertToNodeSpace(touch->getLocation());
        const bool inside = p.x >= 0 && p.x <= cellSize_.width && p.y >= 0 && p.y <= cellSize_.height;
        RefPtr<TableView> keep(this);
        if (inside && tableDelegate_ && cell->getParent()) tableDelegate_->tableCellTouched(this, cell.get());
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (touch->getId() == trackedTouchId()) dropTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

}  // namespace engine::ui
