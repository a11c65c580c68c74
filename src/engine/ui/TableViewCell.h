#pragma once
// One row of a table view; its index is set by the table.
#include "engine/nodes/Node.h"

#include <cstddef>

namespace engine::ui {

class TableViewCell : public Node {
public:
    static constexpr std::ptrdiff_t kNoIndex = -1;

    static TableViewCell* create();

    std::ptrdiff_t getIdx() const { return idx_; }
    void setIdx(std::ptrdiff_t idx) { idx_ = idx; }
    /// Called by the table before the cell is taken out for reuse.
    void reset() { idx_ = kNoIndex; }

protected:
    TableViewCell() = default;

private:
    std::ptrdiff_t idx_ = kNoIndex;
};

}  // namespace engine::ui
