#pragma once
// Radio buttons of which at most one is selected. The group is a node of its
// own (added to the layout like any other); it keeps its buttons alive while
// they belong to it, but they are drawn wherever their own parent puts them.
#include "engine/base/RefPtr.h"
#include "engine/ui/RadioButton.h"

#include <functional>
#include <vector>

namespace engine::ui {

class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED };
    using Callback = std::function<void(RadioButton* selected, int index, EventType type)>;

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;

    /// Without "no selection allowed" the first button added becomes selected.
    void addRadioButton(RadioButton* button);
    void removeRadioButton(RadioButton* button);
    void removeAllRadioButtons();
    int getNumberOfRadioButtons() const { return static_cast<int>(buttons_.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;

    /// Selects one button and deselects the rest; an index out of range is ignored.
    void setSelectedButton(int index);
    void setSelectedButton(RadioButton* button);
    void setSelectedButtonWithoutEvent(int index);
    /// -1 when none is selected.
    int getSelectedButtonIndex() const;

    void setAllowedNoSelection(bool allowed) { allowNone_ = allowed; }
    bool isAllowedNoSelection() const { return allowNone_; }
    void addEventListener(Callback callback) { callback_ = std::move(callback); }

protected:
    RadioButtonGroup() = default;

private:
    friend class RadioButton;
    void select(int index, bool withEvent);
    int indexOf(const RadioButton* button) const;

    std::vector<RefPtr<RadioButton>> buttons_;
    bool allowNone_ = false;
    Callback callback_;
};

}  // namespace engine::ui
