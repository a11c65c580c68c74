/*
 * Shows the answers as table cells and drives opening and closing by counting frames in update.
 * disp fills rows before the table is built, because the table asks this object, as its data
 * source, for cell counts and contents. A tap on an answer stores its index and opens a
 * confirmation dialog above the table; its OK leads to decide, which starts the closing zoom. When
 * that count is full, update passes the stored index to the callback and removes the layer.
 */
#include "ui/QuestionLayer.h"

#include "app/AudioHelper.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "ui/SelectConfirmDialogLayer.h"

using engine::Vec2;

namespace {

constexpr int kChoiceSound = 1;  // numbers up to 9 play nothing
// Line j of an answer is centred at this height in its cell, minus j lines.
constexpr float kFirstLineY = 84 - 2;

}  // namespace

QuestionLayer* QuestionLayer::create() {
    auto* layer = new QuestionLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QuestionLayer::init() { return Layer::init(); }

void QuestionLayer::disp(Callback callback_, const std::vector<Row>& rows_) {
    if (tableView) return;  // opened once
    // The reported index counts the rows kept here, not those passed in: with an empty row between
    // A and B, tapping B reports 1.
    rows.clear();
    for (const Row& row : rows_)
        if (!row.empty()) rows.push_back(row);
    callback = std::move(callback_);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    tableView = engine::ui::TableView::create(this, engine::Size(kTableWidth, kTableHeight));
    // Anchored at its middle, so that the zoom grows it out of the screen's middle
    // (and shrinks it back there); its box is the same as placed by its corner.
    tableView->setAnchorPoint(Vec2(0.5f, 0.5f));
    tableView->setPosition(visible.width / 2,
                           visible.height / 2 + kTableRaise + director->getVisibleOrigin().y);
    tableView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TOP_DOWN);
    tableView->setDelegate(this);
    addChild(tableView, kTableZ);
    tableView->reloadData();

    scheduleUpdate();
    state = OPENING;
    progress = 0;
    step = kStep;
    // The scale action runs on seconds while update counts frames, so READY follows the count and
    // not the end of the zoom.
    tableView->setScale(0);
    tableView->runAction(engine::ScaleTo::create(kZoomSeconds, 1));
}

engine::Size QuestionLayer::cellSizeForTable(engine::ui::TableView*) {
    return engine::Size(kTableWidth, kCellHeight);
}

std::ptrdiff_t QuestionLayer::numberOfCellsInTableView(engine::ui::TableView*) {
    // Four cells of 180 fill the table height of 720. Two answers therefore still give four cells,
    // the last two blank.
    return std::max<std::ptrdiff_t>(kMinCells, static_cast<std::ptrdiff_t>(rows.size()));
}

engine::ui::TableViewCell* QuestionLayer::tableCellAtIndex(engine::ui::TableView*, std::ptrdiff_t idx) {
    // A fresh cell every time: an answer's lines differ from cell to cell.
    engine::ui::TableViewCell* cell = engine::ui::TableViewCell::create();
    // Padding cells stay without plate and lines, and isAnswer applies the same bound so that they
    // do not react to taps.
    if (idx < 0 || static_cast<std::size_t>(idx) >= rows.size()) return cell;
    // A plate picture that cannot be read (the sprite logged it) leaves the lines on their own.
    if (engine::Sprite* plate = engine::Sprite::create(kPlate)) {
        plate->setPosition(kTableWidth / 2, kCellHeight / 2);
        plate->setName("bg");
        cell->addChild(plate);
    }
    const Row& row = rows[static_cast<std::size_t>(idx)];
    for (std::size_t j = 0; j < row.size(); ++j) {
        engine::Label* line = engine::Label::createWithTTF(row[j], kFont, kFontSize);
        line->setTextColor(engine::Color4B{255, 255, 255, 255});
        line->setPosition(kTableWidth / 2, kFirstLineY - kFontSize * static_cast<float>(j));
        cell->addChild(line);
    }
    return cell;
}

bool QuestionLayer::isAnswer(const engine::ui::TableViewCell* cell) const {
    return cell && cell->getIdx() >= 0 && static_cast<std::size_t>(cell->getIdx()) < rows.size();
}

void QuestionLayer::setPlate(engine::ui::TableViewCell* cell, const char* picture) {
    // The cast gives null when the cell has no plate because its picture failed to load; the cell
    // then just keeps its lines.
    if (auto* plate = dynamic_cast<engine::Sprite*>(cell->getChildByName("bg"))) plate->setTexture(picture);
}

void QuestionLayer::tableCellHighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (state == READY && isAnswer(cell)) setPlate(cell, kPlatePressed);
}

void QuestionLayer::tableCellUnhighlight(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (state == READY && isAnswer(cell)) setPlate(cell, kPlate);
}

void QuestionLayer::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    // The state stays READY while the confirmation is open, since decide refuses to run in another
    // state. After a cancel the list is still usable, and the next tap overwrites chosenIndex.
    if (state != READY || !isAnswer(cell)) return;
    chosenIndex = static_cast<int>(cell->getIdx());
    AudioHelper::getInstance()->playSE(kChoiceSound, 0);
    SelectConfirmDialogLayer* dialog = SelectConfirmDialogLayer::create();
    if (!dialog) return;
    addChild(dialog, kDialogZ);
    confirming = true;
    std::string item;
    for (const std::string& line : rows[static_cast<std::size_t>(chosenIndex)]) {
        // Lines are joined with a break between them and none at the end, so "A" and "B" become
        // "A\nB".
        if (!item.empty()) item += "\n";
        item += line;
    }
    dialog->disp(
        [this](int value) {
            confirming = false;
            if (value == SelectConfirmDialogLayer::kOk) decide();
        },
        kConfirmCaption, kConfirmText, item.c_str(), SelectConfirmDialogLayer::kOk | SelectConfirmDialogLayer::kCancel);
}

void QuestionLayer::decide() {
    // A second call during closing is ignored, which keeps the count from starting over.
    if (state != READY || !tableView) return;
    AudioHelper::getInstance()->playSE(kChoiceSound, 0);
    state = CLOSING;
    progress = 0;
    step = kStep;
    tableView->runAction(engine::ScaleTo::create(kZoomSeconds, 0));
}

void QuestionLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) state = READY;
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) {
            tableView->setVisible(false);
            state = READY;
            // The callback may release the last other reference to this layer, and the removal
            // below still needs it alive. Removing last also lets the callback read the layer
            // while it is still in the scene.
            engine::RefPtr<QuestionLayer> keep(this);
            unscheduleUpdate();
            if (callback) callback(chosenIndex);
            removeFromParentAndCleanup(true);
        }
    }
}
