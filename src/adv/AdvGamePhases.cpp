// AdvGame: the game phases and the per-frame update. Phases that wait for the
// stage (page ends, effects, menus, cut-ins) are served by what exists so far:
// nothing on the stage is busy yet, so they end in the frame after they began,
// and a menu result is its first item.
//
// A wait that ends hands back to the script in the same frame, so a page end
// followed by text costs no extra frame; a menu result continues at its target
// from the next frame on.
#include "adv/AdvGame.h"
#include "engine/base/Log.h"

void AdvGame::update(float) {
    using namespace adv;
    switch (phase_) {
    case GamePhase::SCRIPT: script_exec(); break;
    case GamePhase::PFWAIT:
    case GamePhase::GWAIT:
    case GamePhase::CUTIN:
    case GamePhase::CLUE:
        phase_ = GamePhase::SCRIPT;
        script_exec();
        break;
    case GamePhase::WAIT:
        wait_exec();
        if (phase_ == GamePhase::SCRIPT) script_exec();
        break;
    case GamePhase::SELECT: serveMenuResult(kCommandMenu); break;
    case GamePhase::MAPSEL: serveMenuResult(kMapMenu); break;
    case GamePhase::SELECT3: serveMenuResult(kQuestionMenu); break;
    case GamePhase::SAVE:
        // Nothing serves a save screen; return to what SAVE interrupted so the
        // game never waits for input that cannot come.
        popGamePhase();
        break;
    default: break;
    }
    if (phase_ != lastLoggedPhase_) {
        previousPhase_ = lastLoggedPhase_;
        lastLoggedPhase_ = phase_;
        MK_LOG("## phase: %s ⇒ %s", gamePhaseName(previousPhase_), gamePhaseName(phase_));
    }
    touchBefore_ = touchNow_;
    touchNow_ = 0;
}

void AdvGame::wait_exec() {
    const bool tap = isNewTap();
    bool ended = false;
    switch (waitMode_) {
    case 0: ended = --waitCounter_ <= 0; break;
    case 1: ended = --waitCounter_ <= 0 || tap; break;
    case 2: ended = --waitCounter_ <= 0 && tap; break;
    case 3:
        // Waits for the message text to be typed out, then for a tap; with
        // no message window yet the text is always complete.
        waitMode_ = 2;
        waitCounter_ = 0;
        break;
    default: break;
    }
    if (ended) phase_ = adv::GamePhase::SCRIPT;
}

void AdvGame::pushGamePhase(int phase) {
    phaseStack_.push(phase_);
    phase_ = phase;
}

void AdvGame::popGamePhase() { phase_ = phaseStack_.pop(); }

void AdvGame::serveMenuResult(int menu) {
    auto& targets = menus_[static_cast<std::size_t>(menu)].targets;
    const int result = targets.empty() ? pc_ : targets.front();
    targets.clear();
    phase_ = adv::GamePhase::SCRIPT;
    if (!validTarget(result)) {
        MK_LOG("# script fault: menu result $%08x lies outside \"%s\"; the script ends", static_cast<unsigned>(result),
               scriptName_.c_str());
        stopScript();
        return;
    }
    pc_ = result;
}
