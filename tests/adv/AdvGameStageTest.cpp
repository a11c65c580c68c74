// The adventure stage driven frame by frame: pages, waits, auto play, effects,
// the settings button and its requests, the phase stack and the overlays, from
// small assembled scripts on the headless stage.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptFixture.h"
#include "adv/BackLogLayer.h"
#include "app/AudioHelper.h"
#include "app/MoSettings.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/RenderTestSupport.h"
#include "platform/MoNativeBridge.h"
#include "stage/ClueCtrl.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "platform/VibrateManager.h"
#include "stage/ConfigLayer.h"

namespace {

using namespace adv::GamePhase;
using engine::Rect;

// Tests load a short script into the stage and step it with frame() or tap(), then read script
// flags, phases and layout nodes. Scripts set F[0] right after the instruction under test, so the
// frame in which the flag changes tells when the script went on. Times are differences between the
// director's frame numbers, not seconds. The helpers here search for such a frame, draw the scene
// for pixel checks and tap named buttons; they rely on a script having been loaded first.
class AdvGameStageTest : public ScriptFixture {
protected:
    /// The director's frame number of the frame just run.
    static std::uint64_t now() { return engine::Director::getInstance()->getFrameCount(); }
    /// Frames until the predicate holds after a frame (at most `limit`); the frame number then.
    template <class Pred>
    std::uint64_t frameWhen(Pred pred, int limit = 600) {
        // A frame runs before the first check, so a predicate that already holds still costs one
        // frame. Tests that count frames from an earlier now() must allow for that.
        for (int i = 0; i < limit; ++i) {
            frame();
            if (pred()) return now();
        }
        // This failure does not stop the test: the caller gets the last frame's number and goes
        // on, so later expectations may fail as a result of this one.
        ADD_FAILURE() << "never happened within " << limit << " frames";
        return now();
    }
    /// Draws the scene; with a name the picture is kept in build/test-artifacts/.
    engine::SurfacePtr shot(const std::string& name) {
        engine::HeadlessSurface surface;
        // A null result means that no surface could be opened. Callers that read pixels assert on
        // the picture first.
        if (!surface.ok()) return nullptr;
        auto& ctx = surface.context();
        ctx.beginFrame({0, 0, 0, 255});
        // Drawing goes through visit() and runs no frame(), so several pictures can be taken of
        // the same moment with only the visibility of nodes changed between them.
        scene_->visit(ctx, engine::Affine{}, 255);
        // An empty name takes the picture for comparison only and leaves no artifact.
        if (!name.empty()) rendertest::keepArtifact(ctx, name);
        return ctx.capture();
    }
    // The assertion returns from this helper only. If the button is missing the failure is
    // recorded, and the calling test continues without a tap.
    void tapButton(const char* name) {
        engine::Node* button = game_->layoutChild(name);
        ASSERT_NE(button, nullptr) << name;
        tap(centreOf(button));
    }
};

// Found by fuzzing: a loop that shows and clears a background decoded it on every
// round of the frame's instruction budget, each copy held until the frame ended
// (gigabytes in one frame).
TEST_F(AdvGameStageTest, ALoopShowingAndClearingAPictureDecodesABoundedNumberAFrame) {
    const auto* textures = engine::TextureCache::getInstance();
    // The script has no wait, so only a limit can end its frame. ERB drops the background so that
    // the next DRB has to load it again, and F[0] counts finished rounds.
    load("loop:\nDRB 1, 0, 0, 0\nERB 0\nADD F[0], 1\nGOTO loop\n");
    // The cache's counter runs on across tests, so only the difference over one frame means
    // anything.
    const std::uint64_t before = textures->getLoadCount();
    frame();
    // The check follows each instruction, so the frame ends on the one that reaches the bound.
    const std::uint64_t loads = textures->getLoadCount() - before;
    EXPECT_GE(loads, static_cast<std::uint64_t>(AdvGame::kPictureLoadsPerFrame));
    EXPECT_LE(loads, static_cast<std::uint64_t>(AdvGame::kPictureLoadsPerFrame) + 1);
    // Each finished round needs a load of its own, so the rounds cannot outnumber the loads. A
    // frame that ends on a DRB leaves that round uncounted.
    EXPECT_LE(flag(0), AdvGame::kPictureLoadsPerFrame);
    // One line for the whole frame, not one for each picture loaded.
    EXPECT_EQ(logStartingWith("# script: 32 pictures loaded without a wait in one frame").size(), 1u);
    const int firstFrame = flag(0);
    frame();
    EXPECT_GT(flag(0), firstFrame) << "the loop goes on in the next frame";
    // Each frame starts with a fresh allowance: with a bound of 32, F[0] may stand at 64 at most
    // after two frames.
    EXPECT_LE(flag(0), firstFrame + AdvGame::kPictureLoadsPerFrame);
}

TEST_F(AdvGameStageTest, ALoopShowingAMissingPictureLooksForABoundedNumberOfFilesAFrame) {
    const auto* files = engine::FileUtils::getInstance();
    // Background 77 and portrait 77 exist in no search path.
    load("loop:\nDRB 77, 0, 0, 0\nDRC 77, 1, 0\nADD F[0], 1\nGOTO loop\n");
    const std::uint64_t before = files->getMissCount();
    frame();
    const std::uint64_t misses = files->getMissCount() - before;
    EXPECT_GE(misses, static_cast<std::uint64_t>(AdvGame::kMissingFilesPerFrame));
    // One instruction may look in several places before it gives up, so the count can pass the
    // bound by a few: with a bound of 64, counts from 64 to 67 are accepted.
    EXPECT_LT(misses, static_cast<std::uint64_t>(AdvGame::kMissingFilesPerFrame) + 4)
        << "the frame ends on the instruction that reaches the bound";
    EXPECT_GT(flag(0), 0);
    EXPECT_EQ(logStartingWith("# script: 64 files not found without a wait in one frame").size(), 1u);
    const int firstFrame = flag(0);
    frame();
    EXPECT_GT(flag(0), firstFrame) << "the loop goes on in the next frame";
}

TEST_F(AdvGameStageTest, ATapWhileTypingShowsThePageAndTheNextTapEndsItInThatFrame) {
    // The SET after PF shows that the page has ended, and the WAIT then holds the script so that
    // the phase and the cleared window can be checked.
    load("TEXT \"雨の夜、事務所の電話が鳴った。\"\nPF\nSET F[0], 1\nWAIT 100, 0\nEND");
    frame();
    ASSERT_EQ(game_->getGamePhase(), PFWAIT);
    ASSERT_TRUE(game_->msgCtrl().isBusy());
    // A few frames leave the line partly typed. Were it complete, the first tap would end the page
    // instead of completing it.
    frame(3);
    tap();
    EXPECT_FALSE(game_->msgCtrl().isBusy()) << "the tap completes the page";
    EXPECT_EQ(game_->getGamePhase(), PFWAIT) << "and the wait goes on";
    EXPECT_TRUE(game_->layoutChild("prompt")->isVisible());
    tap();
    EXPECT_EQ(flag(0), 1) << "the instructions after the page run in the frame of the tap";
    EXPECT_EQ(game_->getGamePhase(), WAIT);
    EXPECT_FALSE(game_->layoutChild("prompt")->isVisible());
    EXPECT_EQ(game_->msgCtrl().getLines(), 0) << "the window is cleared";
}

TEST_F(AdvGameStageTest, AutoPlayEndsThePageItsCountdownAfterTheTypingEnds) {
    struct Case {
        int speed;
        // Integer arithmetic, multiplying before dividing. At speed 128: 127 * 50 = 6350, 6350 /
        // 255 = 24, and 10 more gives 34. At 200: 2750 / 255 = 10, so 20. At 255 only the fixed 10
        // frames remain, so even the fastest text stays for a moment.
        int countdown;  // (255 - speed) * 50 / 255 + 10
    };
    for (const Case c : {Case{0, 60}, Case{128, 34}, Case{200, 20}, Case{255, 10}}) {
        MoSettings::setTextSpeed(c.speed);
        load("TEXT \"あいうえお\"\nPF\nSET F[0], 1\nEND");
        game_->setAutoPlay(true);
        // The countdown is measured from the first frame in which the typing is over, so the
        // length of the text and its typing speed do not enter the result.
        const auto typed = frameWhen([&] { return !game_->msgCtrl().isBusy(); });
        const auto ended = frameWhen([&] { return flag(0) == 1; });
        EXPECT_EQ(ended - typed, static_cast<std::uint64_t>(c.countdown)) << "speed " << c.speed;
        // The flags are cleared between speeds, or a 1 left from this round could pass for the end
        // of the next page.
        game_->clearUFlag();
    }
}

TEST_F(AdvGameStageTest, TimedWaitsEndByTheirModes) {
    struct Case {
        const char* name;
        const char* wait;
        std::vector<int> taps;  // frames after the WAIT's frame that have a tap
        int goesOn;             // frames after the WAIT's frame in which the script goes on
    };
    // A time of 10 lasts 20 frames, and the unknown mode's 3 lasts 6. In the mode 2 row the tap at
    // 5 comes before the time is up and is not remembered; the one at 25 ends the wait. The row
    // for mode 3 is written with time 0 and mode 0: that pair waits for a tap instead of ending at
    // once.
    const Case cases[] = {
        {"mode 0 counts twice the time", "WAIT 10, 0", {3}, 20},
        {"mode 1 ends on a tap", "WAIT 10, 1", {5}, 5},
        {"mode 1 without a tap", "WAIT 10, 1", {}, 20},
        {"mode 2 needs the time and a tap", "WAIT 10, 2", {5, 25}, 25},
        {"mode 3 waits for a tap once the text is out", "WAIT 0, 0", {4}, 4},
        {"an unknown mode waits like mode 0", "WAIT 3, 7", {1}, 6},
    };
    for (const Case& c : cases) {
        load(std::string(c.wait) + "\nSET F[0], 1\nEND");
        frame();
        ASSERT_EQ(game_->getGamePhase(), WAIT) << c.name;
        const auto start = now();
        // tap() runs a frame just as frame() does, so k stays in step with the frame number. The
        // limit of 40 lies above the longest case, 25, and a wait that never ends shows up as 40
        // in the comparison below.
        for (int k = 1; k <= 40 && flag(0) == 0; ++k) {
            if (std::find(c.taps.begin(), c.taps.end(), k) != c.taps.end())
                tap();
            else
                frame();
        }
        EXPECT_EQ(now() - start, static_cast<std::uint64_t>(c.goesOn)) << c.name;
        game_->clearUFlag();
    }
    // The wait with mode 7 lasts several frames but is reported once.
    EXPECT_EQ(logStartingWith("# WAIT mode 7 is not 0..3").size(), 1u);
}

TEST_F(AdvGameStageTest, ATouchRightAfterAnotherIsNoNewTapForAWaitButIsForAPage) {
    // Two equal waits in a row show which tap ended which: F[0] changes only when both are over.
    load("WAIT 30, 1\nWAIT 30, 1\nSET F[0], 1\nEND");
    frame();
    tap();  // ends the first wait; the second starts in the same frame
    tap();  // the frame before had a touch: not a new tap
    EXPECT_EQ(flag(0), 0);
    // A frame without a touch is what makes the next tap count as new.
    frame();
    tap();
    EXPECT_EQ(flag(0), 1);

    // At this speed a single letter is out within the frame that starts it. At a slower one a tap
    // might only complete the text, and two taps would not be enough for two pages.
    MoSettings::setTextSpeed(255);
    load("TEXT \"a\"\nPF\nTEXT \"b\"\nPF\nSET F[0], 2\nEND");
    frame();
    tap();
    tap();
    EXPECT_EQ(flag(0), 2) << "a page ends on any tap";
}

TEST_F(AdvGameStageTest, GraphicsWaitWaitsOnlyWhileAnEffectRuns) {
    load("GWAIT\nSET F[0], 1\nEND");
    frame();
    EXPECT_EQ(flag(0), 1) << "nothing busy: the script goes on in the same frame";

    load("BO 0, 0, 30\nGWAIT\nSET F[0], 2\nEND");
    frame();
    ASSERT_EQ(game_->getGamePhase(), GWAIT);
    EXPECT_TRUE(game_->fadeCtrl().isBusy());
    // This is the frame in which BO ran and the wait began; the fade's length is counted from
    // here.
    const auto start = now();
    const auto done = frameWhen([&] { return flag(0) == 2; });
    EXPECT_FALSE(game_->fadeCtrl().isBusy());
    // The fade is given 30 frames, with one frame of play on either side.
    EXPECT_GE(done - start, 29u);
    EXPECT_LE(done - start, 31u);
}

TEST_F(AdvGameStageTest, PresentationInstructionsDriveTheirControllers) {
    struct Case {
        const char* source;
        // Called after a single frame, so it sees the state right after the instructions ran, with
        // timed effects still under way.
        std::function<bool(AdvGame&)> holds;
    };
    // TEXT brings up the message window without a MSGWIN before it. The rows for timed effects ask
    // for isBusy() because the effect has only begun. The VIB row has no state to look at: it only
    // runs the instruction.
    const Case cases[] = {
        {"MSGWIN -1", [](AdvGame& g) { return g.layoutChild("window_message")->isVisible(); }},
        {"MSGWIN -1\nMSGWIN -2", [](AdvGame& g) { return !g.layoutChild("window_message")->isVisible(); }},
        {"TEXT \"abc\"", [](AdvGame& g) { return g.msgCtrl().getLines() == 1 && g.layoutChild("window_message")->isVisible(); }},
        {"TEXT \"abc\"\nPF2", [](AdvGame& g) { return g.msgCtrl().getLines() == 0; }},
        {"NP \"探偵\"", [](AdvGame& g) { return g.getNamePlate()->getString() == "探偵"; }},
        {"BP \"二\"", [](AdvGame& g) { return g.getSecondPlate()->getString() == "二"; }},
        {"DRB 1, 8, 0, 0", [](AdvGame& g) { return g.bgCtrl().getCurNo() == 1; }},
        {"DRC 2, 1, 8", [](AdvGame& g) { return g.stage().characterImages[1] == 2; }},
        {"BO 1, 0, 30", [](AdvGame& g) { return g.fadeCtrl().isBusy() && g.fadeCtrl().getOverlay()->getLocalZOrder() == 39; }},
        {"FLASH 3, 2, 255, 0, 0, 0", [](AdvGame& g) { return g.fadeCtrl().isBusy(); }},
        {"SPOT 1, 300, 200, 0, 0", [](AdvGame& g) { return g.spotCtrl().getOverlay()->isVisible(); }},
        {"SPOT 1, 300, 200, 0, 0\nSPOT 2, 600, 200, 0, 30", [](AdvGame& g) { return g.spotCtrl().isBusy(); }},
        {"BGMON 3, 0", [](AdvGame& g) { return g.stage().music == 3; }},
        {"VIB 0, 3", [](AdvGame&) { return true; }},
    };
    for (const Case& c : cases) {
        // The added WAIT keeps the script from reaching END in the frame that is checked.
        load(std::string(c.source) + "\nWAIT 100, 0\nEND");
        frame();
        EXPECT_TRUE(c.holds(*game_)) << c.source;
    }
}

TEST_F(AdvGameStageTest, SettingsButtonOpensThePanelOnlyInWaitingPhases) {
    struct Case {
        const char* source;
        int phase;
        bool opens;
    };
    // GWAIT is the row that refuses the panel. Its fade of 100 frames is still running when the
    // button is tapped after 30, so the phase has not changed by itself.
    const Case cases[] = {
        {"TEXT \"a\"\nPF", PFWAIT, true},
        {"WAIT 100, 0", WAIT, true},
        {"BO 0, 0, 100\nGWAIT", GWAIT, false},
        {"SELECT \"?\"\nSELECT_SET 1, x, 0, \"a\"\nSELECT_EXEC\nx: END", SELECT, true},
    };
    for (const Case& c : cases) {
        load(std::string(c.source) + "\nEND");
        // Long enough for the one-letter page to be typed and the menu to open, yet shorter than
        // the 200 frames of WAIT 100, 0 and the 100 of the fade.
        frame(30);
        ASSERT_EQ(game_->getGamePhase(), c.phase) << c.source;
        tapButton("bt_setting");
        EXPECT_EQ(game_->getGamePhase() == SYSMENU, c.opens) << c.source;
        EXPECT_EQ(game_->configLayer() != nullptr, c.opens) << c.source;
        if (c.opens) {
            // Request 99 closes the panel. Phases are stacked, so what comes back is the phase the
            // button interrupted, whichever row this is.
            game_->settingsRequest(99, 0);
            EXPECT_EQ(game_->getGamePhase(), c.phase) << "closing returns to the interrupted phase";
        }
    }
}

TEST_F(AdvGameStageTest, TheBackLogStacksOnTheInterruptedPhaseAndReturnsToIt) {
    load("NP \"恭介\"\nTEXT \"一\"\nPF\nTEXT \"二\"\nPF\nEND");
    tap();  // NP, TEXT, PF: the tap completes the line
    tap();  // ends the first page
    ASSERT_EQ(game_->getGamePhase(), PFWAIT);
    tapButton("bt_setting");
    ASSERT_EQ(game_->getGamePhase(), SYSMENU);
    // Request 3 replaces the panel by the back log. SYSMENU must not stay beneath TEXTLOG on the
    // stack, or closing the log would lead back to the settings instead of the page.
    game_->settingsRequest(3, 0);
    EXPECT_EQ(game_->getGamePhase(), TEXTLOG);
    ASSERT_TRUE(game_->backLog()->isActive());
    const int typed = game_->msgCtrl().getCurPos();
    frame(30);
    EXPECT_EQ(game_->msgCtrl().getCurPos(), typed) << "the stage is frozen while the back log is open";
    game_->backLog()->menuCloseCallback(nullptr);
    // The log need not close at once, so the phase is polled for up to 60 frames.
    frameWhen([&] { return game_->getGamePhase() != TEXTLOG; }, 60);
    EXPECT_EQ(game_->getGamePhase(), PFWAIT) << "back to the page, not to the settings";
}

TEST_F(AdvGameStageTest, SettingsRequestsChangeWhatTheyName) {
    load("TEXT \"a\"\nPF\nEND");
    frame();
    tapButton("bt_setting");
    ASSERT_EQ(game_->getGamePhase(), SYSMENU);

    game_->settingsRequest(4, 1);
    EXPECT_TRUE(game_->isAutoPlay());
    EXPECT_TRUE(game_->layoutChild("bt_skip")->isVisible());
    // The two buttons share one role and are shown in turn: bt_skip while auto play is on, bt_stop
    // while it is off.
    EXPECT_FALSE(game_->layoutChild("bt_stop")->isVisible());
    game_->settingsRequest(4, 0);
    EXPECT_FALSE(game_->isAutoPlay());
    EXPECT_FALSE(MoSettings::getAutoPlay()) << "request 4 does not store the setting";

    // Sound and vibration are switched on objects shared by the whole process, so both are turned
    // on again before the test goes on.
    game_->settingsRequest(5, 0);
    EXPECT_FALSE(AudioHelper::getInstance()->getSoundSwitch());
    game_->settingsRequest(5, 1);
    EXPECT_TRUE(AudioHelper::getInstance()->getSoundSwitch());
    game_->settingsRequest(6, 0);
    EXPECT_FALSE(VibrateManager::getInstance()->getVibrateSwitch());
    game_->settingsRequest(6, 1);

    // The value is the window's opacity, and the outlines follow from it: at 30 the window is
    // faint, so the message, the name plate and the command menu get outlined letters; at 200 the
    // window carries the text and the outlines go.
    game_->settingsRequest(7, 30);
    EXPECT_EQ(game_->layoutChild("window_message")->getOpacity(), 30);
    EXPECT_TRUE(game_->msgCtrl().getOutline());
    EXPECT_EQ(game_->getNamePlate()->getOutlineSize(), 3);
    EXPECT_TRUE(game_->commandMenu().getOutline());
    game_->settingsRequest(7, 200);
    EXPECT_FALSE(game_->msgCtrl().getOutline());
    EXPECT_EQ(game_->getNamePlate()->getOutlineSize(), 0);

    game_->settingsRequest(8, 77);
    EXPECT_EQ(game_->msgCtrl().getSpeed(), 77);
    EXPECT_EQ(game_->getGamePhase(), SYSMENU) << "codes 4 to 8 leave the panel open";

    game_->settingsRequest(99, 0);
    EXPECT_EQ(game_->getGamePhase(), PFWAIT);
}

TEST_F(AdvGameStageTest, LeavingRequestsSwitchToTheTitleOrTheStoryMap) {
    for (const auto& [code, phase] : {std::pair{1, PHASE_TITLE}, std::pair{2, PHASE_STORY_TITLE_9}}) {
        // Each request leaves the stage, so every code starts from a freshly loaded script.
        load("TEXT \"a\"\nPF\nEND");
        frame();
        tapButton("bt_setting");
        game_->settingsRequest(code, 0);
        // No frame runs between the request and this check: the new phase is set within the call
        // itself.
        EXPECT_EQ(MoGlobalData::getPhase(), phase) << "code " << code;
    }
}

TEST_F(AdvGameStageTest, AutoPlayButtonsSwitchAndStoreTheSetting) {
    load("TEXT \"a\"\nPF\nEND");
    frame();
    ASSERT_TRUE(game_->layoutChild("bt_stop")->isVisible());
    // Only the button for the current state is visible, so the taps have to go in this order:
    // bt_stop turns auto play on and brings up bt_skip, which turns it off again.
    tapButton("bt_stop");
    EXPECT_TRUE(game_->isAutoPlay());
    EXPECT_TRUE(MoSettings::getAutoPlay());
    EXPECT_TRUE(game_->layoutChild("bt_skip")->isVisible());
    tapButton("bt_skip");
    EXPECT_FALSE(game_->isAutoPlay());
    EXPECT_FALSE(MoSettings::getAutoPlay());
    EXPECT_EQ(logStartingWith("onTouchBegan(AdvGame)").size(), 0u) << "taps on the buttons are not stage taps";
}

TEST_F(AdvGameStageTest, SmokingShowsItsOverlayAndFadesItWhenTheSubroutineReturns) {
    // The overlay belongs to the time between CALL and RET. WAIT 30, 0 keeps the subroutine going
    // for 60 frames, twice the fade-in, and the WAIT 100 after it leaves room for the fade-out.
    load(".tag 30000, smoke\n"
         "    CALL smoke\n"
         "    SET F[0], 1\n"
         "    WAIT 100, 0\n"
         "    END\n"
         "smoke:\n"
         "    WAIT 30, 0\n"
         "    RET\n");
    frame();
    ASSERT_TRUE(game_->isSmoking());
    // The pointer is kept so that the last check can tell that the same sprite is still there, not
    // a new one.
    engine::Sprite* overlay = game_->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 38);
    frame(30);
    EXPECT_EQ(overlay->getOpacity(), 255) << "faded in over half a second";
    frameWhen([&] { return flag(0) == 1; });
    EXPECT_FALSE(game_->isSmoking());
    // Half a second is 30 frames, and one more lets the fade reach exactly 0.
    frame(31);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(game_->getOverlay(), overlay) << "it stays, transparent, until the next overlay";
}

TEST_F(AdvGameStageTest, BelongingsFromTheCommandMenuShowTheirScreenAndClearThePortraits) {
    // The script itself never sets F[201] to 1: opening the belongings does. The WAIT keeps the
    // screen open while the checks run, before the line that writes 0 is reached.
    load("    DRC 1, 0, 0\n"
         "    SELECT \"?\"\n"
         "    SELECT_SET 1, open, 0, \"持ち物\"\n"
         "    SELECT_EXEC\n"
         "open: SET F[0], 1\n"
         "    WAIT 100, 0\n"
         "    SET F[201], 0\n"
         "    END\n");
    runToEnd(40);  // answers the menu with its first row
    frameWhen([&] { return flag(0) == 1; });
    EXPECT_TRUE(game_->isBelongingsOpen());
    EXPECT_EQ(flag(201), 1);
    ASSERT_NE(game_->getOverlay(), nullptr);
    EXPECT_EQ(game_->getOverlay()->getLocalZOrder(), 31);
    EXPECT_EQ(game_->stage().characterImages[0], 1) << "the numbers are kept for popGraphics";
    game_->popGraphics();
    EXPECT_EQ(game_->stage().characterImages[0], 1);
}

// Closing the belongings (the script writes 0 to F[201]) fades their screen
// away: the stage beneath shows again as it was before they opened.
TEST_F(AdvGameStageTest, WritingZeroToTheBelongingsFlagFadesTheirScreenAway) {
    // WAIT 40, 0 lasts 80 frames, enough for the screen to fade in fully and be checked before the
    // script writes 0 to F[201].
    load("    SELECT \"?\"\n"
         "    SELECT_SET 1, open, 0, \"持ち物\"\n"
         "    SELECT_EXEC\n"
         "open: SET F[0], 1\n"
         "    WAIT 40, 0\n"
         "    SET F[201], 0\n"
         "    SET F[0], 2\n"
         "    WAIT 100, 0\n"
         "    END\n");
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    // Draws the current scene anew and reads one pixel near the middle of the stage, with one
    // surface serving all calls.
    const auto centre = [&] {
        auto& ctx = surface.context();
        ctx.beginFrame({0, 0, 0, 255});
        scene_->visit(ctx, engine::Affine{}, 255);
        engine::SurfacePtr shot = ctx.capture();
        return rendertest::pixelAt(shot.get(), 667, 400);
    };
    frame();
    // The reference colour, taken before the menu is answered. Later pictures must differ from it
    // by more than 8 while the screen is open, and by no more than 1 once it has gone.
    const engine::PixelRgba before = centre();
    runToEnd(40);  // answers the menu with its first row
    frameWhen([&] { return flag(0) == 1; });
    frame(30);
    ASSERT_TRUE(game_->isBelongingsOpen());
    ASSERT_NE(game_->getOverlay(), nullptr);
    EXPECT_EQ(game_->getOverlay()->getOpacity(), 255);
    EXPECT_FALSE(rendertest::near(centre(), {before.r, before.g, before.b, 255}, 8)) << "the belongings' screen shows";

    frameWhen([&] { return flag(0) == 2; });
    EXPECT_FALSE(game_->isBelongingsOpen());
    EXPECT_EQ(flag(202), 0);
    EXPECT_FALSE(game_->isNotebookOpen());
    frame(31);  // half a second of fading out
    // The overlay node outlives the fade and is only transparent, which is why it can still be
    // asked for its opacity.
    EXPECT_EQ(game_->getOverlay()->getOpacity(), 0);
    EXPECT_TRUE(rendertest::near(centre(), {before.r, before.g, before.b, 255}, 1)) << "the stage shows as before";
}

// When the controller a wait is for turns idle (in its update, after the phase
// was served), the script goes on in the next frame's serve: not a frame later.
TEST_F(AdvGameStageTest, ACutInOrAClueThatEndsLetsTheScriptGoOnInTheFrameItsWaitEnds) {
    // CUTIN 12 looks for a picture named by the number in four digits, 0012.png. Any valid picture
    // will do, so one from the assets is copied to that place in the cache.
    const std::filesystem::path cutIn = std::filesystem::path(platform::MoNativeBridge::getCachePath()) / "images/cutin/0012.png";
    std::filesystem::create_directories(cutIn.parent_path());
    // A copy left by an earlier run would otherwise make copy_file fail.
    std::filesystem::copy_file(MIROKAN_SOURCE_DIR "/assets/images/Main/adv/saving.png", cutIn,
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        const char* name;
        const char* source;
        int phase;
        int busyFrames;
    };
    const Case cases[] = {{"cut-in", "CUTIN 12\nSET F[0], 1\nEND", CUTIN, 94},
                          {"clue", "SET F[0], 1\nEND", CLUE, ClueCtrl::kFrames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->clearUFlag();
        load(c.source);
        const auto busy = [&] { return c.phase == CUTIN ? game_->cutIn().isBusy() : game_->clueCtrl().isBusy(); };
        // No instruction starts the clue here: the test starts the controller and pushes its phase
        // by hand. Both must happen after load() and before the first frame, or the SET would run
        // at once.
        if (c.phase == CLUE) {
            game_->clueCtrl().start(1);
            game_->pushGamePhase(CLUE);
        }
        frame();
        ASSERT_EQ(game_->getGamePhase(), c.phase);
        // Counts the frame already run above, so the loop ends with the number of the frame in
        // whose update the controller turned idle. For the cut-in that is 94: busy after frames 1
        // to 93, idle after 94, and the SET runs in frame 95.
        int frames = 1;
        while (busy() && frames < 200) {
            EXPECT_EQ(flag(0), 0) << "frame " << frames;
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.busyFrames) << "busy through these frames";
        // The phase was served before the controller's update in this frame, so the script has not
        // yet seen that the wait is over.
        EXPECT_EQ(flag(0), 0);
        frame();
        EXPECT_EQ(flag(0), 1) << "the script goes on in the frame the wait ends";
    }
}

// The place plate (BP) is black: its own card keeps it readable on a night
// background, shown while the plate has a text.
TEST_F(AdvGameStageTest, ThePlacePlateReadsOnItsCardOverANightBackground) {
    load("MSGWIN -1\nBP \"港の倉庫\"\nWAIT 10, 0\nBP \"\"\nWAIT 100, 0\nEND");
    // A nearly black layer stands in for a night picture, so black letters without a card would be
    // lost against it.
    stage_->addChild(engine::LayerColor::create(engine::Color4B{14, 19, 33, 255}), 30);
    frame();
    engine::Node* card = game_->layoutChild("place_box");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(game_->layoutChild("name_box")->isVisible()) << "no name: no name card";
    engine::SurfacePtr picture = shot("AdvScene.place_plate");
    ASSERT_TRUE(picture);
    // The plate's text (top left (15, 554), four characters of 40 points): dark
    // letters on a light card.
    const Rect text(15, 514, 160, 40);
    // The layer's own colour adds up to 14 + 19 + 33 = 66 and would count as ink too, so this
    // number alone proves little. The light pixels counted next can only come from the card, and
    // both together mean dark letters on a light ground.
    const int ink = rendertest::countPixels(picture.get(), text, [](engine::PixelRgba p) { return p.r + p.g + p.b < 120; });
    const int paper = rendertest::countPixels(picture.get(), text, [](engine::PixelRgba p) { return p.r > 190 && p.g > 190 && p.b > 190; });
    EXPECT_GT(ink, 400) << "the letters";
    EXPECT_GT(paper, 2000) << "the card behind them";
    // BP with an empty text runs after the 20 frames of WAIT 10, 0. The card must be gone in the
    // same frame as the text.
    frameWhen([&] { return game_->getSecondPlate()->getString().empty(); });
    EXPECT_FALSE(card->isVisible()) << "no place: no card";
}

// A save point right before a command menu: the saving mark fades in while the
// menu slides in, and no row covers it.
TEST_F(AdvGameStageTest, TheSavingMarkShowsWholeBesideACommandMenuOpenedRightAfterTheSavePoint) {
    load("    SAVETAG 7\n"
         "    SELECT \"どうする？\"\n"
         "    SELECT_SET 1, done, 0, \"見る\"\n"
         "    SELECT_SET 1, done, 0, \"話す\"\n"
         "    SELECT_SET 1, done, 0, \"移動\"\n"
         "    SELECT_EXEC\n"
         "done: END\n");
    stage_->addChild(engine::LayerColor::create(engine::Color4B{60, 64, 80, 255}), 30);
    // The mark fades in over 30 frames and then out again, so this is when it is at its strongest.
    // Many more frames would find it faint or gone.
    frame(30);
    ASSERT_EQ(game_->getGamePhase(), SELECT);
    engine::Node* saving = game_->layoutChild("saving");
    ASSERT_NE(saving, nullptr);
    ASSERT_GT(saving->getOpacity(), 240);
    ASSERT_NE(game_->commandMenu().getLayout(), nullptr);
    // The three pictures are taken without a frame between them, so fades and slides stand still
    // and any difference comes from the node that was hidden.
    engine::SurfacePtr both = shot("AdvScene.saving_menu");
    ASSERT_TRUE(both);
    const Rect mark = saving->getBoundingBox();
    // Without the menu the mark's place looks the same: nothing of the menu is on it.
    game_->commandMenu().getLayout()->setVisible(false);
    // The menu draws in two layouts, and both have to be hidden to get a picture without it.
    game_->commandMenu().getOverlayLayout()->setVisible(false);
    engine::SurfacePtr markOnly = shot("");
    game_->commandMenu().getLayout()->setVisible(true);
    game_->commandMenu().getOverlayLayout()->setVisible(true);
    saving->setVisible(false);
    engine::SurfacePtr menuOnly = shot("");
    int covered = 0, drawn = 0;
    // The half added to each coordinate samples pixel centres instead of the edges between them.
    for (float y = mark.minY() + 0.5f; y < mark.maxY(); y += 1)
        for (float x = mark.minX() + 0.5f; x < mark.maxX(); x += 1) {
            const engine::PixelRgba a = rendertest::pixelAt(both.get(), x, y);
            const engine::PixelRgba b = rendertest::pixelAt(markOnly.get(), x, y);
            // With and without the menu the pixel should be the same; a difference above 2 means
            // that some part of the menu lies over the mark.
            if (!rendertest::near(a, {b.r, b.g, b.b, b.a}, 2)) ++covered;
            const engine::PixelRgba c = rendertest::pixelAt(menuOnly.get(), x, y);
            if (!rendertest::near(a, {c.r, c.g, c.b, c.a}, 8)) ++drawn;
        }
    EXPECT_EQ(covered, 0) << "pixels of the mark covered by the menu";
    // An invisible mark would also have no covered pixels, so more than half of its box must
    // differ from the picture without it.
    EXPECT_GT(drawn, static_cast<int>(mark.size.width * mark.size.height) / 2) << "the mark shows";
}

TEST_F(AdvGameStageTest, SaveTagShowsTheIndicatorAndWritesTheSnapshot) {
    MoGlobalData::setScriptIndex(2);  // a chapter the stories have: the file's word names it
    load("SAVETAG 7\nSAVETAG 30000\nWAIT 100, 0\nEND");
    frame();
    // The snapshot is on disk by the end of the frame that ran the instruction.
    EXPECT_TRUE(std::filesystem::exists(AdvGame::snapshotPath()));
    // The lower 16 bits of the result carry the script index, here the 2 set above.
    EXPECT_EQ(AdvGame::checkSnapshot() & 0xFFFF, 2);
    frame(30);
    EXPECT_GT(game_->layoutChild("saving")->getOpacity(), 200) << "the indicator fades in over half a second";
    // Fading out takes as long as fading in, 30 frames, with one more as margin.
    frame(31);
    EXPECT_LT(game_->layoutChild("saving")->getOpacity(), 10) << "and out again";
}

TEST_F(AdvGameStageTest, SaveReturnsToTheInterruptedPhaseOnTheNextFrame) {
    load("SAVE\nSET F[0], 1\nEND");
    frame();
    EXPECT_EQ(game_->getGamePhase(), SAVE);
    // Two frames cover leaving the SAVE phase and running the SET; the flag is read only after
    // both.
    frame();
    frame();
    EXPECT_EQ(flag(0), 1);
}

}  // namespace
