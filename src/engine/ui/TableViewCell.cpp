/*
 * Creates cells anchored at their bottom-left corner, the point by which the table positions them.
 */
#include "engine/ui/TableViewCell.h"

namespace engine::ui {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->setAnchorPoint(Vec2(0, 0));
    cell->autorelease();
    return cell;
}

}  // namespace engine::ui
