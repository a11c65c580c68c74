// AdvGame: live reload. An author's edited chapter replaces the running one;
// play restarts at the save point it stood after, the flags, stage and text
// log as they were, so the change shows without replaying from the start.
#include "adv/AdvGame.h"

#include "adv/BackLogLayer.h"
#include "engine/base/Log.h"

namespace {

AdvGame* runningGame = nullptr;

}  // namespace

AdvGame* AdvGame::running() { return runningGame; }

void AdvGame::noteRunning(bool on) {
    if (on)
        runningGame = this;
    else if (runningGame == this)
        runningGame = nullptr;
}

bool AdvGame::canReload() const {
    using namespace adv;
    switch (phase_) {
    case GamePhase::SCRIPT:
    case GamePhase::PFWAIT:
    case GamePhase::WAIT:
    case GamePhase::GWAIT:
    case GamePhase::END: return configLayer_ == nullptr;
    default: return false;
    }
}

int AdvGame::reloadScript(std::vector<unsigned char> bytes, std::string name) {
    int tag = lastSaveTag_;
    const adv::Snapshot kept = takeSnapshot(tag < 0 ? 0 : tag);
    msg_.clear();
    prepareScript(std::move(bytes), std::move(name), scriptNumber_);
    if (tag >= 0) {
        const int address = getAddressBySaveTag(tag);
        if (address != 0) {
            pc_ = address;
        } else {
            MK_LOG("reload: save point %d is gone from \"%s\"; the chapter starts from its beginning", tag,
                   scriptName_.c_str());
            tag = -1;
        }
    }
    userFlags_ = kept.userFlags;
    systemFlags_ = kept.systemFlags;
    restoreStage(kept);
    restoreTextLog(kept.log);
    lastSaveTag_ = tag;
    preloadAhead();
    return tag;
}
