/*
 * Builds a scene with three radio buttons and their group, taps real points on the stage and
 * checks which button ends up selected and which change events were sent. The group is a node
 * beside its buttons in the scene, not their parent, so either side can be removed without the
 * other. The fixture logs the index passed with each event, which lets a test tell a silent change
 * from an announced one.
 */
#include "StageFixture.h"

#include "engine/ui/RadioButtonGroup.h"

using engine::Vec2;
using engine::ui::RadioButton;
using engine::ui::RadioButtonGroup;

namespace {

// Three 40 x 40 radio buttons at x 200, 600, 1000 (y 500), in one group.
class RadioButtonTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        group = RadioButtonGroup::create();
        scene->addChild(group);
        const std::string off = png("off.png", 40, 40, {90, 90, 90, 255}), on = png("on.png", 40, 40, {255, 0, 0, 255});
        for (int i = 0; i < 3; ++i) {
            RadioButton* b = RadioButton::create(off, on);
            b->setPosition(Vec2(200.f + 400.f * static_cast<float>(i), 500));
            group->addRadioButton(b);
            scene->addChild(b);
            buttons.push_back(b);
        }
        // Registered after the buttons are added, so the initial selection of the first one is not
        // in events.
        group->addEventListener([this](RadioButton*, int index, RadioButtonGroup::EventType) { events.push_back(index); });
    }
    int selectedCount() const {
        int n = 0;
        for (RadioButton* b : buttons) n += b->isSelected() ? 1 : 0;
        return n;
    }
    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
    std::vector<int> events;
};

TEST_F(RadioButtonTest, ExactlyOneIsSelectedWhateverIsTapped) {
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);  // the first one added
    struct Case {
        float x;
        int selected;
    };
    // The buttons are 40 wide, so x 800 falls in the gap between 580..620 and 980..1020: the tap
    // hits nothing and index 0 stays selected.
    const Case taps[] = {{600, 1}, {1000, 2}, {1000, 2}, {200, 0}, {800, 0}};
    for (const Case& t : taps) {
        tap(Vec2(t.x, 500));
        EXPECT_EQ(group->getSelectedButtonIndex(), t.selected) << t.x;
        EXPECT_EQ(selectedCount(), 1) << t.x;
    }
    EXPECT_EQ(events, (std::vector<int>{1, 2, 0}));  // re-tapping the selected one is no change
}

TEST_F(RadioButtonTest, SelectByIndex) {
    group->setSelectedButton(2);
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_EQ(selectedCount(), 1);
    // Moves the selection from 2 to 1 but sends nothing, which is why events holds just the 2 at
    // the end.
    group->setSelectedButtonWithoutEvent(1);
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    group->setSelectedButton(3);  // out of range: ignored
    group->setSelectedButton(-1);
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    EXPECT_EQ(events, (std::vector<int>{2}));
    EXPECT_EQ(group->getNumberOfRadioButtons(), 3);
    EXPECT_EQ(group->getRadioButtonByIndex(2), buttons[2]);
}

TEST_F(RadioButtonTest, TheGroupMayGoBeforeItsButtons) {
    group->removeFromParent();
    step();  // the group is freed; the buttons stay on the scene
    tap(Vec2(600, 500));
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_EQ(buttons[1]->getGroup(), nullptr);
}

}  // namespace
