#pragma once
// A radio button: an "off" and an "on" picture. A tap selects it; in a group,
// selecting one deselects the others. A tap on the selected one keeps it.
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace engine::ui {

class RadioButtonGroup;

class RadioButton : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using Callback = std::function<void(RadioButton* sender, EventType type)>;

    static RadioButton* create();
    static RadioButton* create(const std::string& off, const std::string& on);
    ~RadioButton() override;

    void loadTextures(const std::string& off, const std::string& on);
    /// Changes the state without any event.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(Callback callback) { callback_ = std::move(callback); }
    RadioButtonGroup* getGroup() const { return group_; }

    void setContentSize(Size size) override;

protected:
    RadioButton() = default;
    bool init() override;
    void onReleasedInside() override;
    void onLookChanged() override;

private:
    friend class RadioButtonGroup;
    Sprite* load(Sprite* old, const std::string& file);
    void fitPictures();
    void fire(EventType type);

    Sprite* off_ = nullptr;  // children: owned as children
    Sprite* on_ = nullptr;
    bool selected_ = false;
    Callback callback_;
    RadioButtonGroup* group_ = nullptr;  // not owned; the group clears it when it goes
    bool sizeGiven_ = false;
    bool fitting_ = false;
};

}  // namespace engine::ui
