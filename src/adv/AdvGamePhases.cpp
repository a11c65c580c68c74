// AdvGame: the game phases and the per-frame update.
//
// When serving a waiting phase ends the wait (a page end, a timed wait, the
// end of effects, a cut-in, a clue pause), the script goes on in that same
// frame, before the phase log and the controller updates. A menu result
// continues at its target from the next frame on. docs/adventure-stage.md
// gives the rule beside the phase table.
#include "adv/AdvGame.h"
#include "adv/BackLogLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/PlayerWait.h"
#include "stage/ConfigLayer.h"
#include "ui/QuestionLayer.h"

namespace {

/// The phases whose end hands straight back to the script.
bool resumesInTheSameFrame(int phase) {
    using namespace adv;
    return phase == GamePhase::PFWAIT || phase == GamePhase::WAIT || phase == GamePhase::GWAIT ||
           phase == GamePhase::CUTIN || phase == GamePhase::CLUE;
}

/// What the player is asked for; input scripts time their taps by the changes.
/// Dialogs say it themselves when they open (engine::PlayerWait).
enum PlayerWaitKind : int { NOTHING, PAGE, TAP_WAIT, COMMAND_MENU, MAP_MENU, QUESTION, SETTINGS, BACK_LOG };

}  // namespace

int AdvGame::playerWaitKind() const {
    using namespace adv;
    switch (phase_) {
    case GamePhase::PFWAIT: return !autoPlay_ && !msg_.isBusy() ? PAGE : NOTHING;
    // Mode 3 becomes mode 2 once its text is typed out.
    case GamePhase::WAIT: return !autoPlay_ && waitMode_ == 2 && waitCounter_ <= 0 ? TAP_WAIT : NOTHING;
    case GamePhase::SELECT: return commandMenu_.getState() == Select1::CHOOSING ? COMMAND_MENU : NOTHING;
    case GamePhase::MAPSEL: return mapMenu_.getState() == Select1::CHOOSING ? MAP_MENU : NOTHING;
    case GamePhase::SELECT3: {
        const QuestionLayer* list = select3_.getQuestionLayer();
        return list && list->getState() == QuestionLayer::READY && !list->isConfirming() ? QUESTION : NOTHING;
    }
    case GamePhase::SYSMENU:
        return configLayer_ && configLayer_->getState() == ConfigLayer::IDLE ? SETTINGS : NOTHING;
    case GamePhase::TEXTLOG:
        return backLog_ && backLog_->isActive() && backLog_->getState() == BackLogLayer::IDLE ? BACK_LOG : NOTHING;
    default: return NOTHING;
    }
}

void AdvGame::update(float dt) {
    using namespace adv;
    const bool tap = touchNow_ == 1;
    const int served = phase_;
    switch (phase_) {
    case GamePhase::SCRIPT: script_exec(); break;
    case GamePhase::PFWAIT: servePageEnd(tap); break;
    case GamePhase::TEXTLOG:
        if (!backLog_ || !backLog_->isActive()) popGamePhase();
        break;
    case GamePhase::GWAIT:
        if (!anyEffectBusy()) phase_ = GamePhase::SCRIPT;
        break;
    case GamePhase::WAIT: wait_exec(); break;
    case GamePhase::SELECT:
        if (!commandMenu_.isBusy()) serveMenuResult(kCommandMenu);
        break;
    case GamePhase::SELECT3:
        if (!select3_.isBusy()) serveMenuResult(kQuestionMenu);
        break;
    case GamePhase::MAPSEL:
        if (!mapMenu_.isBusy()) serveMenuResult(kMapMenu);
        break;
    case GamePhase::CUTIN:
        if (!cutIn_.isBusy()) phase_ = GamePhase::SCRIPT;
        break;
    case GamePhase::CLUE:
        if (!clue_.isBusy()) phase_ = GamePhase::SCRIPT;
        break;
    case GamePhase::SAVE:
        // No save screen exists (snapshots are written at save tags): return to
        // what SAVE interrupted on the next frame, so the game never waits for
        // input that cannot come.
        popGamePhase();
        MK_LOG("## SAVE: no save screen; back to %s", gamePhaseName(phase_));
        break;
    default: break;
    }
    const bool resumed = resumesInTheSameFrame(served) && phase_ == GamePhase::SCRIPT;
    if (resumed) script_exec();
    // The script stopped to wait, or a menu's answer starts it next frame: decode
    // what it shows next while the stage waits.
    const bool ranScript = served == GamePhase::SCRIPT || resumed;
    if ((ranScript && resumesInTheSameFrame(phase_)) || (!ranScript && phase_ == GamePhase::SCRIPT))
        preloadAhead();

    if (phase_ != lastLoggedPhase_) {
        previousPhase_ = lastLoggedPhase_;
        lastLoggedPhase_ = phase_;
        MK_LOG("## phase: %s ⇒ %s", gamePhaseName(previousPhase_), gamePhaseName(phase_));
    }
    if (phase_ != GamePhase::SYSMENU && phase_ != GamePhase::TEXTLOG) updateControllers(dt);
    // After the controllers, so that a page typed out in this frame counts in it.
    const int waiting = playerWaitKind();
    if (waiting != playerWaitKind_ && waiting != NOTHING) engine::PlayerWait::begin();
    playerWaitKind_ = waiting;
    touchBefore_ = touchNow_;
    touchNow_ = 0;
}

void AdvGame::servePageEnd(bool tap) {
    if (!autoPlay_) {
        if (engine::Node* prompt = layoutChild("prompt"); prompt && !prompt->isVisible()) startPrompt();
        if (!tap) return;
        if (msg_.isBusy()) {
            msg_.cancel();
            return;
        }
        endPage();
        return;
    }
    if (msg_.isBusy()) return;
    if (autoPlayCountdown_ > 0) --autoPlayCountdown_;
    if (autoPlayCountdown_ == 0) endPage();
}

void AdvGame::startPrompt() {
    engine::Node* prompt = layoutChild("prompt");
    if (!prompt) return;
    prompt->setScale(1.0f);
    prompt->setVisible(true);
    prompt->stopAllActions();
    prompt->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseSineIn::create(engine::ScaleTo::create(0.2f, 0.0f, 1.0f)),
         engine::EaseSineOut::create(engine::ScaleTo::create(0.2f, 1.0f, 1.0f))})));
}

void AdvGame::endPage() {
    if (isLogPending()) completeTextLog();
    msg_.clear();
    clearTextLog();
    phase_ = adv::GamePhase::SCRIPT;
    if (engine::Node* prompt = layoutChild("prompt")) {
        prompt->stopAllActions();
        prompt->setVisible(false);
    }
}

void AdvGame::wait_exec() {
    const bool tap = isNewTap();
    bool ended = false;
    switch (waitMode_) {
    case 0: ended = --waitCounter_ <= 0; break;
    case 1: ended = --waitCounter_ <= 0 || tap; break;
    case 2: ended = --waitCounter_ <= 0 && tap; break;
    case 3:
        // Typed text first: a tap completes it; once it is complete the wait
        // ends at the next new tap after this frame.
        if (msg_.isBusy() && tap) msg_.cancel();
        if (!msg_.isBusy()) {
            waitMode_ = 2;
            waitCounter_ = 0;
        }
        break;
    default:
        // No such mode: the counter alone ends it, so no wait lasts for ever.
        if (!waitModeWarned_) {
            MK_WARN("# WAIT mode %d is not 0..3; it waits like mode 0", waitMode_);
            waitModeWarned_ = true;
        }
        ended = --waitCounter_ <= 0;
        break;
    }
    if (ended) phase_ = adv::GamePhase::SCRIPT;
}

void AdvGame::pushGamePhase(int phase) {
    phaseStack_.push(phase_);
    phase_ = phase;
}

void AdvGame::popGamePhase() { phase_ = phaseStack_.pop(); }
