/*
 * Plays the settings panel as a player would, with taps, slider touches and the back key, and
 * checks what it writes and reports. The fixture opens a settings file in a temporary folder,
 * shows the panel and records each callback together with a snapshot of the store. A test sets the
 * stored values first, because the panel shows them on opening, then waits 16 frames, acts, closes
 * and waits again, since reports come at the end of the closing. Parameterised fixtures cover the
 * on/off pairs and the ways out through a dialog, and the last test looks at rendered pixels.
 */
#include "stage/ConfigLayer.h"

#include "app/MoSettings.h"
#include "app/TempFolder.h"
#include "engine/RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StageFixture.h"
#include "engine/window/HeadlessSurface.h"
#include "ui/ConfirmDialogLayer.h"

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// One call of the panel's callback: a setting's code with its new value, or the reason for
// closing, which the tests expect last and with value 0.
struct Report {
    int code, value;
    // EXPECT_EQ compares whole vectors of reports through this, so their number and order are
    // checked along with their contents.
    bool operator==(const Report&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable
// pairs.
void PrintTo(const Report& r, std::ostream* os) { *os << "(" << r.code << ", " << r.value << ")"; }
using Reports = std::vector<Report>;

/// The five settings as the store holds them.
struct Stored {
    bool autoPlay, sound, vibration;
    int window, speed;
    bool operator==(const Stored&) const = default;
    static Stored now() {
        // Aggregate initialisation goes by position, so this order must follow the fields: three
        // switches, then window, then speed.
        return {MoSettings::getAutoPlay(), MoSettings::getSound(), MoSettings::getVibration(),
                MoSettings::getTextWindow(), MoSettings::getTextSpeed()};
    }
};
// The switches print as digits without gaps: all three on with window 255 and speed 128 reads {111
// 255 128}.
void PrintTo(const Stored& s, std::ostream* os) {
    *os << "{" << s.autoPlay << s.sound << s.vibration << " " << s.window << " " << s.speed << "}";
}

// GoogleTest builds a new fixture for each test, so the lists start empty. The panel takes itself
// out of the scene when it has closed, so a test that looks at it afterwards must hold its own
// reference; the raw pointer here keeps nothing alive.
class ConfigLayerTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Points the shared store at a file of this test's own before the test body sets any
        // value.
        engine::SettingsStore::getInstance()->open(folder / "settings.json");
        files = engine::FileUtils::getInstance();
        // The FileUtils instance is shared between tests, so its old root is kept here for
        // TearDown to put back.
        oldRoot = files->getResourceRoot();
        files->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        // A layout cached under another root could otherwise be served here, so each change of
        // root in these tests is followed by a purge.
        engine::LayoutReader::purgeCache();
    }
    void TearDown() override {
        files->setResourceRoot(oldRoot);
        engine::LayoutReader::purgeCache();
        StageTest::TearDown();
    }

    /// Adds the panel as the adventure does and shows it; `opened` frames later it is idle.
    ConfigLayer* open(int hideNavigation = 0) {
        panel = ConfigLayer::create();
        scene->addChild(panel, ConfigLayer::kAdventureZOrder);
        // The snapshot is taken inside the callback. Taken later it would show just the final
        // values and could not tell whether a setting was written before or after its own report.
        panel->disp(
            [this](int code, int value) {
                reports.push_back({code, value});
                stored.push_back(Stored::now());
            },
            hideNavigation);
        return panel;
    }
    ConfigLayer* openIdle(int hideNavigation = 0) {
        open(hideNavigation);
        step(16);
        // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
        // function that returns a value.
        EXPECT_EQ(panel->getState(), ConfigLayer::IDLE);
        return panel;
    }
    static Vec2 centreOf(engine::Node* n) {
        const engine::Size s = n->getContentSize();
        // The centre is computed in the node's own space, (50, 20) for a node of 100 by 40, and
        // then converted, so scaled or moved parents are taken into account.
        return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    // A failed ASSERT leaves this helper alone; the calling test carries on with its next line.
    void tapWidget(ConfigLayer::WidgetId id) {
        engine::ui::Widget* w = panel->getWidget(id);
        ASSERT_NE(w, nullptr) << ConfigLayer::kWidgetNames[id];
        tap(centreOf(w));
    }
    engine::ui::Slider* slider(ConfigLayer::WidgetId id) {
        // Gives null for a control of another kind as well as for a missing one.
        return dynamic_cast<engine::ui::Slider*>(panel->getWidget(id));
    }
    /// Taps the slider's bar where it stands for `percent`.
    void tapSliderAt(ConfigLayer::WidgetId id, int percent) {
        engine::ui::Slider* s = slider(id);
        ASSERT_NE(s, nullptr);
        const Vec2 c = centreOf(s);
        // Searches from left to right instead of computing the point, so the test need not know
        // the bar's margins. The step must be finer than one percent of the bar: were it 400
        // pixels long, a percent would span 4 pixels and get 16 probes. A bar reaching more than
        // 400 pixels from its centre would be searched in part.
        for (float x = c.x - 400; x < c.x + 400; x += 0.25f) {
            if (s->hitTest(Vec2(x, c.y)) && s->percentAt(Vec2(x, c.y)) == percent) {
                tap(Vec2(x, c.y));
                // Confirms that the touch really moved the slider, so a later mismatch in the
                // reports cannot come from a tap that missed.
                ASSERT_EQ(s->getPercent(), percent);
                return;
            }
        }
        FAIL() << "no point of the bar stands for " << percent << " %";
    }
    /// Closes with "bt_ok" and waits for the reports.
    void closeWithOk() {
        tapWidget(ConfigLayer::BT_OK);
        // The back key test below sees the reports arrive 16 frames after the closing has begun;
        // 17 leaves one to spare.
        step(17);
    }
    // Reads the file on disk rather than asking the settings, so two calls can be compared as
    // text.
    static std::string settingsFile() {
        return testing_support::TempFolder::read(engine::SettingsStore::getInstance()->getFilePath());
    }

    testing_support::TempFolder folder{"configlayer"};
    engine::FileUtils* files = nullptr;
    std::string oldRoot;
    ConfigLayer* panel = nullptr;
    // Grows in step with stored, so equal indexes belong to the same callback.
    Reports reports;
    std::vector<Stored> stored;  // at each report
};

// Shows why an untouched slider must not be converted back. 200 * 100 / 255 is 78.4 and shows as
// 78 %, but 78 % stands for 198.9, rounded to 199, so a write on closing would change a value the
// player left alone.
TEST_F(ConfigLayerTest, OpeningAndClosingUntouchedWritesNothingAndReportsOnlyTheReason) {
    MoSettings::setTextWindow(200);  // 78 %, which stands for 199: still not written
    MoSettings::setTextSpeed(77);
    const std::string before = settingsFile();
    openIdle();
    EXPECT_EQ(slider(ConfigLayer::SLIDER_MSGWND)->getPercent(), 78);
    EXPECT_EQ(slider(ConfigLayer::SLIDER_SPEED)->getPercent(), 30);
    engine::RefPtr<ConfigLayer> keep(panel);  // to look at it after it has removed itself
    closeWithOk();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::CLOSE, 0}}));
    // Compared with the text taken after the two setters ran, so their own writes do not count.
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(panel->getParent(), nullptr);
}

// Covers both ends of the panel's life frame by frame: scale 0 to 1 while it opens, back to 0
// while it closes, and the key ignored until the state is IDLE.
TEST_F(ConfigLayerTest, TheBackKeyClosesOnlyOnceTheOpeningIsOver) {
    open();
    engine::Node* face = panel->getLayout();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getScale(), 0.0f);
    for (int frame = 1; frame <= 16; ++frame) {
        // A new key press for each of the 16 frames, so that one arriving in the very last frame
        // of the opening is tried too.
        engine::Director::getInstance()->queueBackKey();
        step();
    }
    EXPECT_EQ(panel->getState(), ConfigLayer::IDLE);
    EXPECT_EQ(face->getScale(), 1.0f);
    EXPECT_EQ(face->getPosition(), Vec2(0, 0));
    // Keeps the panel and its layout alive past the removal from the scene, for the checks below;
    // the release at the end of the test balances it.
    panel->retain();
    engine::Director::getInstance()->queueBackKey();
    step();
    EXPECT_EQ(panel->getState(), ConfigLayer::CLOSING);
    // Pins the length of the closing: nothing is reported after 15 frames, and the reason arrives
    // with the 16th.
    step(15);
    EXPECT_TRUE(reports.empty());
    step();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::CLOSE, 0}}));
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(face->getScale(), 0.0f);
    // A second close on a panel that has already gone must not produce another report, even with a
    // different reason.
    panel->close(ConfigLayer::OPEN_LOG);
    step(20);
    EXPECT_EQ(reports.size(), 1u);
    panel->release();
}

// One tap on one half of an on/off pair, with the reports it should cause. The list is empty where
// the tapped half is the one already chosen.
struct SwitchCase {
    const char* name;
    ConfigLayer::WidgetId tapped;
    Reports expected;  // before the closing code
};

class ConfigLayerSwitches : public ConfigLayerTest, public ::testing::WithParamInterface<SwitchCase> {};

// Each case starts from the defaults and makes a single tap, so the final settings can be worked
// out from the tapped button alone.
TEST_P(ConfigLayerSwitches, ATapOnAPairChoosesAndOnlyAChangeIsReported) {
    const SwitchCase& c = GetParam();
    // Stored: auto play off, sound on, vibration on (the defaults).
    openIdle();
    tapWidget(c.tapped);
    closeWithOk();
    Reports expected = c.expected;
    expected.push_back({ConfigLayer::CLOSE, 0});
    EXPECT_EQ(reports, expected);
    // Auto play starts off, so it ends on just where its "on" half was tapped. Sound and vibration
    // start on and stay so unless their "off" half was tapped, hence the reversed comparisons
    // below.
    EXPECT_EQ(MoSettings::getAutoPlay(), c.tapped == ConfigLayer::BT_ON_AUTO);
    EXPECT_EQ(MoSettings::getSound(), c.tapped != ConfigLayer::BT_OFF_SND);
    EXPECT_EQ(MoSettings::getVibration(), c.tapped != ConfigLayer::BT_OFF_VIB);
}

// The cases come in twos for each pair: first the tap that changes the value, then the tap on the
// half that is chosen already. The name becomes part of the test's name, so it must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConfigLayerSwitches,
    ::testing::Values(SwitchCase{"AutoOn", ConfigLayer::BT_ON_AUTO, {{ConfigLayer::AUTO_PLAY, 1}}},
                      SwitchCase{"AutoOffAgain", ConfigLayer::BT_OFF_AUTO, {}},
                      SwitchCase{"SoundOff", ConfigLayer::BT_OFF_SND, {{ConfigLayer::SOUND, 0}}},
                      SwitchCase{"SoundOnAgain", ConfigLayer::BT_ON_SND, {}},
                      SwitchCase{"VibrationOff", ConfigLayer::BT_OFF_VIB, {{ConfigLayer::VIBRATION, 0}}},
                      SwitchCase{"VibrationOnAgain", ConfigLayer::BT_ON_VIB, {}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// The highlight marks the chosen half, and a button's press normally plays with the same
// highlight. The test makes sure that a cancelled press restores the mark on the right half and
// that a completed tap moves it.
TEST_F(ConfigLayerTest, APairShowsItsValueAndKeepsItWhenAPressSlipsOff) {
    // Differs from the default, so the marks checked below must come from the store.
    MoSettings::setSound(false);
    openIdle();
    engine::ui::Widget* on = panel->getWidget(ConfigLayer::BT_ON_SND);
    engine::ui::Widget* off = panel->getWidget(ConfigLayer::BT_OFF_SND);
    EXPECT_FALSE(on->isHighlighted());
    EXPECT_TRUE(off->isHighlighted());
    // A press on "off" (the chosen one) that slips off the button cancels: "off" stays chosen.
    down(centreOf(off));
    move(Vec2(667, 700));
    up(Vec2(667, 700));
    EXPECT_TRUE(off->isHighlighted());
    EXPECT_FALSE(on->isHighlighted());
    // A press on "on" that slips off changes nothing either.
    down(centreOf(on));
    up(Vec2(667, 700));
    EXPECT_FALSE(on->isHighlighted());
    EXPECT_TRUE(off->isHighlighted());
    tap(centreOf(on));
    EXPECT_TRUE(on->isHighlighted());
    EXPECT_FALSE(off->isHighlighted());
    closeWithOk();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::SOUND, 1}, {ConfigLayer::CLOSE, 0}}));
}

// The percent is cut off, not rounded: 40 gives 15.7 and shows as 15, 200 gives 78.4 and shows as
// 78. Both resets move away from the stored values, so both are reported.
TEST_F(ConfigLayerTest, SlidersShowTheStoredValuesAndResetToFullOpacityAndHalfSpeed) {
    MoSettings::setTextWindow(40);
    MoSettings::setTextSpeed(200);
    openIdle();
    EXPECT_EQ(slider(ConfigLayer::SLIDER_MSGWND)->getPercent(), 15);  // 40 * 100 / 255
    EXPECT_EQ(slider(ConfigLayer::SLIDER_SPEED)->getPercent(), 78);
    tapWidget(ConfigLayer::BT_RESET_MSGWND);
    tapWidget(ConfigLayer::BT_RESET_SPEED);
    EXPECT_EQ(slider(ConfigLayer::SLIDER_MSGWND)->getPercent(), 100);
    EXPECT_EQ(slider(ConfigLayer::SLIDER_SPEED)->getPercent(), 50);
    closeWithOk();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::TEXT_WINDOW, 255}, {ConfigLayer::TEXT_SPEED, 128}, {ConfigLayer::CLOSE, 0}}));
    EXPECT_EQ(MoSettings::getTextWindow(), 255);
    EXPECT_EQ(MoSettings::getTextSpeed(), 128);
}

// A stored value whose percent is already the reset percent (130 shows as 50 %,
// 254 as 99 % and 253 as 99 %, 255 as 100 %): reset still stands for the default.
TEST_F(ConfigLayerTest, ResetWritesTheDefaultWheneverTheStoredValueDiffersFromIt) {
    // The first two numbers are stored before the panel opens; the last is the speed expected in
    // the store after it has closed.
    struct Case {
        int window, speed;
        bool dragAfterReset;  // the speed slider moved to 20 % by hand after its reset
        Reports expected;
        int storedSpeed;
    };
    const Case cases[] = {
        {255, 130, false, {{ConfigLayer::TEXT_SPEED, 128}, {ConfigLayer::CLOSE, 0}}, 128},
        {254, 129, false, {{ConfigLayer::TEXT_WINDOW, 255}, {ConfigLayer::TEXT_SPEED, 128}, {ConfigLayer::CLOSE, 0}}, 128},
        {255, 128, false, {{ConfigLayer::CLOSE, 0}}, 128},
        {255, 130, true, {{ConfigLayer::TEXT_SPEED, 51}, {ConfigLayer::CLOSE, 0}}, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.speed << (c.dragAfterReset ? " drag" : ""));
        MoSettings::setTextWindow(c.window);
        MoSettings::setTextSpeed(c.speed);
        // The loop runs several panels through one fixture, so the reports of the previous round
        // must go first.
        reports.clear();
        openIdle();
        // This is what makes the cases interesting: 130, 129 and 128 give 50.98, 50.6 and 50.2,
        // which all show as 50 %, so the reset does not move the slider and its percent cannot
        // reveal the change.
        ASSERT_EQ(slider(ConfigLayer::SLIDER_SPEED)->getPercent(), 50);
        tapWidget(ConfigLayer::BT_RESET_MSGWND);
        tapWidget(ConfigLayer::BT_RESET_SPEED);
        // A move by hand after the reset takes over from the default: 20 % of 255 is 51, and that
        // is reported once in place of 128.
        if (c.dragAfterReset) tapSliderAt(ConfigLayer::SLIDER_SPEED, 20);
        closeWithOk();
        EXPECT_EQ(reports, c.expected);
        EXPECT_EQ(MoSettings::getTextWindow(), 255);
        EXPECT_EQ(MoSettings::getTextSpeed(), c.storedSpeed);
    }
}

// 19 * 255 / 100 is 48.45, which is stored as 48. The slider starts at 100 %, so the value comes
// from the tap.
TEST_F(ConfigLayerTest, MovingTheOpacitySliderTo19PercentStores48) {
    openIdle();
    EXPECT_EQ(slider(ConfigLayer::SLIDER_MSGWND)->getPercent(), 100);
    tapSliderAt(ConfigLayer::SLIDER_MSGWND, 19);
    closeWithOk();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::TEXT_WINDOW, 48}, {ConfigLayer::CLOSE, 0}}));
    EXPECT_EQ(MoSettings::getTextWindow(), 48);
}

// Listeners may read the settings from within the callback, so each value must be in the store by
// the time its own report arrives. The snapshots show this one key at a time.
TEST_F(ConfigLayerTest, EachChangeIsWrittenJustBeforeItIsReportedInAFixedOrder) {
    openIdle();
    // Changed in another order than they are written.
    tapSliderAt(ConfigLayer::SLIDER_SPEED, 0);
    tapWidget(ConfigLayer::BT_OFF_VIB);
    tapSliderAt(ConfigLayer::SLIDER_MSGWND, 40);
    tapWidget(ConfigLayer::BT_OFF_SND);
    tapWidget(ConfigLayer::BT_ON_AUTO);
    closeWithOk();
    // The order is fixed by the panel and not by the taps above, which went nearly the other way
    // round. 40 % becomes 102, and 0 % shows that the lowest value is reported like any other.
    EXPECT_EQ(reports, (Reports{{ConfigLayer::AUTO_PLAY, 1},
                                {ConfigLayer::SOUND, 0},
                                {ConfigLayer::VIBRATION, 0},
                                {ConfigLayer::TEXT_WINDOW, 102},
                                {ConfigLayer::TEXT_SPEED, 0},
                                {ConfigLayer::CLOSE, 0}}));
    // What the store held at each report: the reported key and those before it
    // are written, the later ones not yet.
    const std::vector<Stored> expected = {
        {true, true, true, 255, 128}, {true, false, true, 255, 128}, {true, false, false, 255, 128},
        {true, false, false, 102, 128}, {true, false, false, 102, 0}, {true, false, false, 102, 0},
    };
    // The last two snapshots are equal because the closing reason writes no setting.
    EXPECT_EQ(stored, expected);
}

// Checks the fallback when the layout cannot be loaded: no controls, but the dimmer is there and
// the player can still get out.
TEST_F(ConfigLayerTest, WithoutItsLayoutThePanelStillBlocksAndTheBackKeyClosesIt) {
    // The root is changed before the panel is created, and the purge must follow, or the layout
    // cached by an earlier load could still turn up.
    files->setResourceRoot(dir);  // a folder without the layout
    engine::LayoutReader::purgeCache();
    MoSettings::setTextWindow(200);
    openIdle();
    EXPECT_EQ(panel->getLayout(), nullptr);
    EXPECT_NE(panel->getDimmer(), nullptr);
    engine::Director::getInstance()->queueBackKey();
    // One frame to take the key, then the 17 that closeWithOk also allows.
    step(18);
    EXPECT_EQ(reports, (Reports{{ConfigLayer::CLOSE, 0}}));
    // There is no slider to read from, so the stored value must be left as it was.
    EXPECT_EQ(MoSettings::getTextWindow(), 200);
}

/// The confirm dialog the panel has open, or null.
ConfirmDialogLayer* openDialog(ConfigLayer* panel) {
    // Looks at direct children alone, which is where the panel puts its dialog. After an answer
    // the result turns null, and the tests use that to see that the dialog has gone.
    for (engine::Node* child : panel->getChildren()) {
        if (auto* d = dynamic_cast<ConfirmDialogLayer*>(child)) return d;
    }
    return nullptr;
}

// One way out of the panel: the button that asks, the dialog it should open, how it is answered
// and what follows.
struct ExitCase {
    const char* name;
    ConfigLayer::WidgetId button;
    const char* dialog;
    const char* answer;  // the dialog's button tapped, or "back"
    int closeCode;       // 0: the panel stays open
};

class ConfigLayerExits : public ConfigLayerTest, public ::testing::WithParamInterface<ExitCase> {};

// The path is a changed setting, a way out, a dialog, an answer. A "yes" goes straight on to the
// closing; a refusal brings the panel back to IDLE with the change still pending.
TEST_P(ConfigLayerExits, TheWaysOutAskFirstAndReportTheChangesBeforeTheReason) {
    const ExitCase& c = GetParam();
    openIdle();
    // A pending change, so that the end can show it is neither lost by a refusal nor reported
    // after the reason.
    tapWidget(ConfigLayer::BT_OFF_SND);
    tapWidget(c.button);
    ConfirmDialogLayer* dialog = openDialog(panel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), c.dialog);
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    EXPECT_EQ(panel->getDimmer()->getLocalZOrder(), 1) << "over the panel, under the dialog";
    EXPECT_EQ(panel->getState(), ConfigLayer::DIALOG_OPEN);
    // Lets the dialog finish opening before it is answered.
    step(16);
    // While the dialog is open the panel's own ways out do nothing.
    panel->close(ConfigLayer::CLOSE);
    panel->close(ConfigLayer::OPEN_LOG);
    EXPECT_EQ(panel->getState(), ConfigLayer::DIALOG_OPEN);
    if (std::string(c.answer) == "back") {
        engine::Director::getInstance()->queueBackKey();
        step();
    } else {
        engine::Node* button = dialog->getLayout()->findChildByName(c.answer);
        ASSERT_NE(button, nullptr);
        tap(centreOf(button));
    }
    step(17);  // the dialog closes and answers
    EXPECT_EQ(openDialog(panel), nullptr);
    EXPECT_EQ(panel->getDimmer()->getLocalZOrder(), -1) << "back under the panel";
    if (c.closeCode == 0) {
        EXPECT_EQ(panel->getState(), ConfigLayer::IDLE);
        EXPECT_TRUE(reports.empty());
        // After a refusal the panel must still work: it closes in the ordinary way and only now
        // reports the sound change made before the dialog.
        closeWithOk();
        EXPECT_EQ(reports, (Reports{{ConfigLayer::SOUND, 0}, {ConfigLayer::CLOSE, 0}}));
    } else {
        EXPECT_EQ(panel->getState(), ConfigLayer::CLOSING);
        step(17);
        EXPECT_EQ(reports, (Reports{{ConfigLayer::SOUND, 0}, {c.closeCode, 0}}));
    }
}

// Each of the two buttons gets one "yes" and one refusal, the refusal once through the cancel
// button and once through the back key.
INSTANTIATE_TEST_SUITE_P(
    Exits, ConfigLayerExits,
    ::testing::Values(ExitCase{"MyPageYes", ConfigLayer::BT_MYPAGE, "ToMyPageDialog", "ok", ConfigLayer::TO_MY_PAGE},
                      ExitCase{"MyPageNo", ConfigLayer::BT_MYPAGE, "ToMyPageDialog", "cancel", 0},
                      ExitCase{"StoryMapYes", ConfigLayer::BT_STORYMAP, "ToTitleDialog", "ok", ConfigLayer::TO_STORY_MAP},
                      ExitCase{"StoryMapBackKey", ConfigLayer::BT_STORYMAP, "ToTitleDialog", "back", 0}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Unlike the two exits above, this button asks nothing, so the closing starts with the tap itself.
TEST_F(ConfigLayerTest, TheLogButtonClosesAtOnceWithCode3) {
    openIdle();
    tapWidget(ConfigLayer::BT_LOG);
    EXPECT_EQ(openDialog(panel), nullptr);
    step(17);
    EXPECT_EQ(reports, (Reports{{ConfigLayer::OPEN_LOG, 0}}));
}

// Opened with the navigation hidden, the three buttons still exist in the layout, so the test taps
// where they stand to prove that hiding them also takes away their effect.
TEST_F(ConfigLayerTest, FromTheTitleTheWaysOutAreHiddenAndDead) {
    openIdle(1);
    for (auto id : {ConfigLayer::BT_MYPAGE, ConfigLayer::BT_STORYMAP, ConfigLayer::BT_LOG}) {
        engine::ui::Widget* w = panel->getWidget(id);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible()) << ConfigLayer::kWidgetNames[id];
        tap(centreOf(w));
    }
    // Longer than a dialog needs to open or the panel to close, so a delayed reaction would show
    // by now.
    step(20);
    EXPECT_EQ(openDialog(panel), nullptr);
    EXPECT_EQ(panel->getState(), ConfigLayer::IDLE);
    EXPECT_TRUE(panel->getWidget(ConfigLayer::BT_OK)->isVisible());
    closeWithOk();
    EXPECT_EQ(reports, (Reports{{ConfigLayer::CLOSE, 0}}));
}

// The button beneath fills the 1334 by 750 screen, so any touch the panel lets through becomes a
// click on it.
TEST_F(ConfigLayerTest, NothingBeneathThePanelIsTouched) {
    auto* beneath = engine::ui::Button::create(png("wide.png", 1334, 750, {10, 10, 10, 255}));
    beneath->setPosition(Vec2(667, 375));
    scene->addChild(beneath, 0);
    uitest::TouchRecord record;
    record.attach(beneath);
    openIdle();
    tap(Vec2(20, 20));
    tap(Vec2(667, 720));
    EXPECT_EQ(record.clicks, 0);
    closeWithOk();
    // The same point as before, now with the panel gone: the click proves that the button was able
    // to react all along.
    tap(Vec2(20, 20));
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ConfigLayerTest, TheLayoutHasEveryControlOfItsKind) {
    // Loaded directly as well, so that a missing layout stops the test here and not as a row of
    // null controls.
    auto root = engine::LayoutReader::load(ConfigLayer::kLayout);
    ASSERT_TRUE(root);
    openIdle();
    for (int i = 0; i < ConfigLayer::WIDGET_COUNT; ++i) {
        const auto id = static_cast<ConfigLayer::WidgetId>(i);
        engine::ui::Widget* w = panel->getWidget(id);
        ASSERT_NE(w, nullptr) << ConfigLayer::kWidgetNames[i];
        const bool isSlider = id == ConfigLayer::SLIDER_MSGWND || id == ConfigLayer::SLIDER_SPEED;
        EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(w) != nullptr, isSlider) << ConfigLayer::kWidgetNames[i];
        if (!isSlider) {
            EXPECT_NE(dynamic_cast<engine::ui::Button*>(w), nullptr) << ConfigLayer::kWidgetNames[i];
        }
        // Every control has its picture, lies on the screen and overlaps no other.
        const engine::Rect box = w->getBoundingBox();
        EXPECT_GT(box.size.width, 20) << ConfigLayer::kWidgetNames[i];
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), 1334);
        EXPECT_GE(box.minY(), 0);
        EXPECT_LE(box.maxY(), 750);
        // Comparing with the earlier controls alone takes each pair once and keeps a control from
        // being compared with itself.
        for (int j = 0; j < i; ++j) {
            const engine::Rect other = panel->getWidget(static_cast<ConfigLayer::WidgetId>(j))->getBoundingBox();
            // Controls that merely share an edge have a common area of zero width or height and
            // are allowed.
            const engine::Rect common = box.intersect(other);
            EXPECT_TRUE(common.size.width == 0 || common.size.height == 0)
                << ConfigLayer::kWidgetNames[i] << " overlaps " << ConfigLayer::kWidgetNames[j];
        }
    }
}

/// Draws the scene on the headless surface, keeps the picture and returns it.
engine::SurfacePtr shoot(engine::HeadlessSurface& surface, engine::Scene* scene, const std::string& name) {
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    // Drawn from the root with no transform and full opacity, so scene coordinates can be used
    // directly for reading pixels.
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, name);
    return ctx.capture();
}

// Takes two pictures, the idle panel and the panel under its dialog, and samples single points
// whose colours tell the states apart.
TEST_F(ConfigLayerTest, ThePanelAndItsDialogAsThePlayerSeesThem) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    // The adventure screen beneath, over a bright background, so the dimming shows.
    auto* stage = engine::LayerColor::create(engine::Color4B{200, 170, 120, 255});
    scene->addChild(stage, 0);
    engine::Node* adventure = engine::LayoutReader::createNode("images/Main/AdvScene.csb");
    ASSERT_NE(adventure, nullptr);
    adventure->findChildByName("bt_skip")->setVisible(false);
    scene->addChild(adventure, 40);
    MoSettings::setTextSpeed(200);
    openIdle();
    tapWidget(ConfigLayer::BT_OFF_VIB);
    engine::SurfacePtr shot = shoot(surface, scene, "ConfigLayer.panel");
    ASSERT_TRUE(shot);
    // Outside the panel the stage is dimmed to a quarter.
    const engine::PixelRgba corner = rendertest::pixelAt(shot.get(), 20, 20);
    // An opacity of 192 leaves 63 of 255 parts of the stage: 200 * 63 / 255 is 49, with 4 allowed
    // for rounding.
    EXPECT_NEAR(corner.r, 200 * 63 / 255, 4);
    // The chosen half of each pair is gold, the other navy.
    auto gold = [](engine::PixelRgba p) { return p.r > 180 && p.g > 140 && p.b < 140; };
    auto chosen = [&](ConfigLayer::WidgetId id) {
        const Vec2 c = centreOf(panel->getWidget(id));
        // Just inside the button's left edge, clear of the lettering.
        return gold(rendertest::pixelAt(shot.get(), c.x - 60, c.y));
    };
    EXPECT_FALSE(chosen(ConfigLayer::BT_ON_AUTO));
    EXPECT_TRUE(chosen(ConfigLayer::BT_OFF_AUTO));
    EXPECT_TRUE(chosen(ConfigLayer::BT_ON_SND));
    EXPECT_FALSE(chosen(ConfigLayer::BT_OFF_SND));
    EXPECT_FALSE(chosen(ConfigLayer::BT_ON_VIB));
    EXPECT_TRUE(chosen(ConfigLayer::BT_OFF_VIB));
    // The speed slider is filled (gold) to 78 % and empty beyond the ball.
    engine::ui::Slider* speed = slider(ConfigLayer::SLIDER_SPEED);
    const Vec2 sc = centreOf(speed);
    const float half = speed->getContentSize().width / 2;
    // Halfway left of the centre is 25 % along the bar, well inside the filled 78 %; the point
    // below is at 95 %, beyond the ball.
    EXPECT_TRUE(gold(rendertest::pixelAt(shot.get(), sc.x - half * 0.5f, sc.y)));
    EXPECT_FALSE(gold(rendertest::pixelAt(shot.get(), sc.x + half * 0.9f, sc.y)));

    tapWidget(ConfigLayer::BT_STORYMAP);
    // The dialog must be fully open, or the picture would catch it at a smaller scale.
    step(16);
    shot = shoot(surface, scene, "ConfigLayer.confirmDialog");
    ASSERT_TRUE(shot);
    // The panel is dimmed under the dialog; the dialog's face is not.
    ConfirmDialogLayer* dialog = openDialog(panel);
    ASSERT_NE(dialog, nullptr);
    const Vec2 ok = centreOf(dialog->getLayout()->findChildByName("ok"));
    // This half was gold in the first picture, so losing the gold here can only come from the
    // dimming.
    const Vec2 onAuto = centreOf(panel->getWidget(ConfigLayer::BT_OFF_AUTO));
    EXPECT_FALSE(gold(rendertest::pixelAt(shot.get(), onAuto.x - 60, onAuto.y)));
    // The ok button's gold rim shows undimmed: at least its two long edges.
    const int rim = rendertest::countPixels(shot.get(), engine::Rect(ok.x - 115, ok.y - 37, 230, 74),
                                            [](engine::PixelRgba p) { return p.r > 150 && p.b < 120; });
    EXPECT_GT(rim, 2 * 200);
}

}  // namespace
