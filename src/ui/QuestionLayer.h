#pragma once
// The list of answers to a question: each answer one to four lines on a wide
// button picture, in a table that zooms open in the middle of the screen.
// Tapping an answer asks for confirmation; only a confirmed answer closes the
// list, which then reports the answer's index and removes itself.
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/ui/TableView.h"

class QuestionLayer : public engine::Layer,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kPlate = "images/adv/btn_psycho_select.png";
    static constexpr const char* kPlatePressed = "images/adv/btn_psycho_select_on.png";
    static constexpr const char* kFont = "fonts/Hannari.ttf";
    static constexpr float kFontSize = 27;
    static constexpr float kTableWidth = 686;
    static constexpr float kTableHeight = 720;
    static constexpr float kCellHeight = 180;
    /// The table always has at least this many cells (the ones past the answers are empty).
    static constexpr int kMinCells = 4;
    /// The table sits this much above the screen's middle.
    static constexpr float kTableRaise = 40;
    /// Inside the list: the table, the question's caption lines over it (added by
    /// Select3), and the confirmation over both.
    static constexpr int kTableZ = 1, kCaptionZ = 2, kDialogZ = 3;
    static constexpr float kStep = 1.0f / 17;  // 17 frames to open and to close
    static constexpr float kZoomSeconds = 0.25f;
    static constexpr const char* kConfirmCaption = "選択肢確認";
    static constexpr const char* kConfirmText = "以下の選択肢でよいですか？";

    enum State : int { READY = 0, OPENING = 1, CLOSING = 2 };

    using Row = std::vector<std::string>;
    using Callback = std::function<void(int)>;

    static QuestionLayer* create();

    /// Builds and opens the list; answers without lines are left out.
    void disp(Callback callback, const std::vector<Row>& rows);
    /// Closes the list on the answer last tapped; only when ready.
    void decide();
    void update(float dt) override;

    int getState() const { return state; }
    int getChosenIndex() const { return chosenIndex; }
    /// The confirmation of a tapped answer is open over the list.
    bool isConfirming() const { return confirming; }
    const std::vector<Row>& getRows() const { return rows; }
    engine::ui::TableView* getTableView() const { return tableView; }

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, std::ptrdiff_t idx) override;
    std::ptrdiff_t numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellHighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;

protected:
    QuestionLayer() = default;
    bool init() override;

private:
    bool isAnswer(const engine::ui::TableViewCell* cell) const;
    void setPlate(engine::ui::TableViewCell* cell, const char* picture);

    int state = OPENING;
    float progress = 0;
    float step = kStep;
    engine::ui::TableView* tableView = nullptr;  // a child: owned as a child
    std::vector<Row> rows;
    Callback callback;
    int chosenIndex = 0;
    bool confirming = false;
};
