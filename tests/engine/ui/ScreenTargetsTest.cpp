// What the screen reader finds is what a tap can reach: each target's point,
// tapped for real, clicks that very widget, and nothing hidden, disabled, off
// screen or beneath a modal layer is offered.
#include "StageFixture.h"

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenTargets.h"
#include "engine/ui/TableView.h"

#include <functional>
#include <map>

using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ScreenTargets;
using engine::ui::TableView;
using engine::ui::TableViewCell;
using engine::ui::TapTarget;

namespace {

// Feeds a table six rows, of which the first three carry a label and the rest are empty cells, and
// logs the touched rows. It is data source and delegate in one, so the table holds pointers to it
// and it has to outlive their use.
struct Answers : engine::ui::TableViewDataSource, engine::ui::TableViewDelegate {
    std::vector<std::string> touched;
    Size cellSizeForTable(TableView*) override { return {300, 100}; }
    std::ptrdiff_t numberOfCellsInTableView(TableView*) override { return 6; }
    TableViewCell* tableCellAtIndex(TableView*, std::ptrdiff_t idx) override {
        TableViewCell* cell = TableViewCell::create();
        if (idx >= 3) return cell;  // filler rows show nothing
        cell->addChild(engine::Label::createWithTTF("answer " + std::to_string(idx), "", 20));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        // Written in the form the collected targets use for their names, "row 0" and so on, so
        // that a touch can be compared with the target directly.
        touched.push_back("row " + std::to_string(cell->getIdx()));
    }
};

class ScreenTargetsTest : public uitest::StageTest {
public:
    using StageTest::scene;
    // Adds a 100 x 50 button centred on the given point. The same name goes to the node and, on a
    // click, into clicked, so a target's name can be matched with the widget that really answered.
    // The listener keeps its own copy of the name, as the parameter is gone by the time a tap
    // comes.
    Button* button(const std::string& name, Vec2 at, int z = 0) {
        Button* b = Button::create(png(name + ".png", 100, 50, {200, 0, 0, 255}));
        b->setName(name);
        b->setPosition(at);
        b->addClickEventListener([this, name](engine::Ref*) { clicked.push_back(name); });
        scene->addChild(b, z);
        return b;
    }
    // A full-screen layer that takes every touch, as a dialog's does.
    engine::Layer* modal(int z) {
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer, z);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Returning true claims the touch, and with swallowing on it goes no further. The listener
        // has the layer's place in the scene graph, so the z passed to modal() decides which
        // buttons still get touches before it.
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        return layer;
    }
    static std::vector<std::string> names(const std::vector<TapTarget>& targets) {
        std::vector<std::string> out;
        for (const TapTarget& t : targets) out.push_back(t.name);
        return out;
    }
    std::vector<std::string> clicked;

protected:
};

// Each case builds a scene, collects the targets and compares their names in order, front first.
// Then every offered point is tapped, which proves that the list agrees with the real touch
// dispatch and not just with the expected names.
TEST_F(ScreenTargetsTest, OffersWhatATapReachesFrontToBack) {
    struct Case {
        const char* what;
        std::function<void(ScreenTargetsTest&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"shown buttons, the one drawn above first",
         [](ScreenTargetsTest& t) {
             t.button("low", Vec2(200, 200), 1);
             t.button("high", Vec2(600, 200), 2);
         },
         {"high", "low"}},
        {"hidden, hidden by a parent, disabled, untouchable, transparent and off-screen ones are left out",
         [](ScreenTargetsTest& t) {
             t.button("hidden", Vec2(100, 100))->setVisible(false);
             engine::Node* parent = engine::Node::create();
             t.scene->addChild(parent);
             parent->setVisible(false);
             Button* child = t.button("in hidden parent", Vec2(300, 100));
             // button() has already put it in the scene, and a node has one parent at a time, so
             // it is taken out before it goes under the hidden one. The button's own visible flag
             // stays on: only the parent hides it.
             child->removeFromParentAndCleanup(false);
             parent->addChild(child);
             t.button("disabled", Vec2(500, 100))->setEnabled(false);
             t.button("untouchable", Vec2(700, 100))->setTouchEnabled(false);
             t.button("transparent", Vec2(900, 100))->setOpacity(0);
             // Spans x 1950 to 2050, wholly past the stage's right edge at 1334.
             t.button("off screen", Vec2(2000, 100));
             t.button("shown", Vec2(1100, 100));
         },
         {"shown"}},
        {"a modal layer hides what lies beneath it, not its own buttons",
         [](ScreenTargetsTest& t) {
             t.button("beneath", Vec2(200, 200), 1);
             // Its z of 5 lies between the two buttons: the one at 1 is covered, the one at 6
             // stays within reach.
             t.modal(5);
             t.button("on the dialog", Vec2(600, 200), 6);
         },
         {"on the dialog"}},
        {"half off the screen: tapped where it shows",
         [](ScreenTargetsTest& t) { t.button("edge", Vec2(1334, 300)); },
         {"edge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one running scene, so the last case's nodes and clicks are cleared and a
        // frame is run before the next is built.
        scene->removeAllChildren();
        clicked.clear();
        step();
        c.build(*this);
        // Runs a frame with the new nodes in place before the targets are collected.
        step();
        const std::vector<TapTarget> targets = ScreenTargets::collect();
        EXPECT_EQ(names(targets), c.expected);
        for (const TapTarget& target : targets) {
            // Emptied before each tap, so the check fails if the point clicks nothing, another
            // button, or more than one.
            clicked.clear();
            tap(target.point);
            EXPECT_EQ(clicked, std::vector<std::string>{target.name}) << "the point offered for " << target.name;
        }
    }
}

// The table spans y 100 to 550 and its rows are 100 high, so row 0 lies at 450..550 and row 4 at
// 50..150, cut off at 100. Row 3 is fully in view yet not offered, because its cell shows nothing.
TEST_F(ScreenTargetsTest, ATablesRowsThatShowAnswersWithTheirText) {
    Answers answers;
    TableView* table = TableView::create(&answers, Size(300, 450));
    table->setDelegate(&answers);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(Vec2(100, 100));
    table->reloadData();
    scene->addChild(table);
    step();

    const std::vector<TapTarget> targets = ScreenTargets::collect();
    // Rows 0 to 3 show whole, row 4 in part; only the three with answers are offered.
    ASSERT_EQ(names(targets), (std::vector<std::string>{"row 0", "row 1", "row 2"}));
    EXPECT_EQ(targets[0].text, "answer 0");
    for (const TapTarget& target : targets) {
        answers.touched.clear();
        tap(target.point);
        step();
        EXPECT_EQ(answers.touched, std::vector<std::string>{target.name});
    }
    // answers is a local of this test, while the table stays in the scene until TearDown, so the
    // table must let go of its delegate here.
    table->setDelegate(nullptr);
}

TEST_F(ScreenTargetsTest, FindsOnlyShownNodesByName) {
    Button* b = button("prompt", Vec2(200, 200));
    step();
    EXPECT_EQ(ScreenTargets::findShown("prompt"), b);
    // Zero opacity and the visible flag are tried one at a time: opacity goes back to 255 before
    // the button is hidden. No frame runs in between, so the lookup has to read the node's present
    // state.
    b->setOpacity(0);
    EXPECT_EQ(ScreenTargets::findShown("prompt"), nullptr);
    b->setOpacity(255);
    b->setVisible(false);
    EXPECT_EQ(ScreenTargets::findShown("prompt"), nullptr);
}

}  // namespace
