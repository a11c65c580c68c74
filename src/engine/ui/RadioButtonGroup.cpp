/*
 * Keeps a list of radio buttons and moves the selection between them. No selected index is stored:
 * it is looked up from the buttons' own flags each time, so those flags are the only record. Taps,
 * the public setters and the automatic choice of a first button all go through select, which
 * clears the old button before setting the new one. The group holds references to its buttons,
 * while each button has a plain pointer back that is cleared when it leaves or the group is
 * destroyed.
 */
#include "engine/ui/RadioButtonGroup.h"

#include <algorithm>

namespace engine::ui {

RadioButtonGroup* RadioButtonGroup::create() {
    auto* g = new RadioButtonGroup();
    if (!g->init()) {
        delete g;
        return nullptr;
    }
    g->autorelease();
    return g;
}

RadioButtonGroup::~RadioButtonGroup() {
    for (const RefPtr<RadioButton>& b : buttons_) b->group_ = nullptr;
}

// Gives -1 for null or a button of another group, which select then ignores as out of range.
int RadioButtonGroup::indexOf(const RadioButton* button) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == button) return static_cast<int>(i);
    return -1;
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || indexOf(button) >= 0) return;
    if (button->group_) button->group_->removeRadioButton(button);
    buttons_.emplace_back(button);
    button->group_ = this;
    // The lookup finds the first selected button. With button 1 selected, a selected newcomer at
    // index 3 gets 1 back, not 3, and is deselected.
    if (button->isSelected() && getSelectedButtonIndex() != static_cast<int>(buttons_.size()) - 1) {
        // A second selected button gives way to the one already chosen.
        button->setSelected(false);
    }
    if (!allowNone_ && getSelectedButtonIndex() < 0) select(0, false);
}

void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    const int i = indexOf(button);
    if (i < 0) return;
    // The erase below drops the group's reference, yet the button's flag is still read after it.
    RefPtr<RadioButton> keep(button);
    button->group_ = nullptr;
    buttons_.erase(buttons_.begin() + i);
    // The removed button keeps its own flag; the first remaining one takes over without an event.
    if (!allowNone_ && button->isSelected() && !buttons_.empty()) select(0, false);
}

void RadioButtonGroup::removeAllRadioButtons() {
    for (const RefPtr<RadioButton>& b : buttons_) b->group_ = nullptr;
    buttons_.clear();
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

int RadioButtonGroup::getSelectedButtonIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isSelected()) return static_cast<int>(i);
    return -1;
}

void RadioButtonGroup::setSelectedButton(int index) { select(index, true); }

void RadioButtonGroup::setSelectedButton(RadioButton* button) { select(indexOf(button), true); }

void RadioButtonGroup::setSelectedButtonWithoutEvent(int index) { select(index, false); }

void RadioButtonGroup::select(int index, bool withEvent) {
    RadioButton* chosen = getRadioButtonByIndex(index);
    if (!chosen) return;
    const int before = getSelectedButtonIndex();
    if (before == index) return;
    // A handler may release the group, and callback_ is still needed after the buttons' events
    // have run.
    RefPtr<RadioButtonGroup> keep(this);
    if (RadioButton* old = getRadioButtonByIndex(before)) {
        // UNSELECTED fires before the new button is set, so its handler sees no selection;
        // SELECTED and then SELECT_CHANGED follow.
        old->setSelected(false);
        if (withEvent) old->fire(RadioButton::EventType::UNSELECTED);
    }
    chosen->setSelected(true);
    if (!withEvent) return;
    chosen->fire(RadioButton::EventType::SELECTED);
    if (callback_) {
        Callback callback = callback_;
        callback(chosen, index, EventType::SELECT_CHANGED);
    }
}

}  // namespace engine::ui
