/*
 * Keeps one process-wide record of the game's state behind static accessors. Each accessor goes
 * through getGlobalData, so callers need no instance of their own, and the setters return the
 * shared object. Changing the phase also remembers the one before it, while a restart clears only
 * the session and story progress. Nothing here locks, so use from several threads needs ordering
 * by the callers.
 */
#include "app/MoGlobalData.h"

MoGlobalData* MoGlobalData::getGlobalData() {
    // Built on first use, which is before any scene, and kept until exit; a
    // function-local static cannot be reached before it is constructed.
    static MoGlobalData instance;
    return &instance;
}

GlobalDataPhase MoGlobalData::getPhase() { return getGlobalData()->phase; }
GlobalDataPhase MoGlobalData::getOldPhase() { return getGlobalData()->oldPhase; }

MoGlobalData* MoGlobalData::setPhase(GlobalDataPhase phase) {
    auto* g = getGlobalData();
    // Must come before the next line, or the previous phase is lost. Setting the same phase twice
    // makes both equal.
    g->oldPhase = g->phase;
    g->phase = phase;
    return g;
}

MoGlobalData* MoGlobalData::setUid(const std::string& uid) {
    auto* g = getGlobalData();
    g->uid = uid;
    return g;
}
// The reference is to the live member, so a later setUid changes what the holder sees; copy it to
// keep the old value.
const std::string& MoGlobalData::getUid() { return getGlobalData()->uid; }

MoGlobalData* MoGlobalData::setDataVersion(int dataVersion) {
    auto* g = getGlobalData();
    g->dataVersion = dataVersion;
    return g;
}
int MoGlobalData::getDataVersion() { return getGlobalData()->dataVersion; }

MoGlobalData* MoGlobalData::setSessionId(const std::string& sessionId) {
    auto* g = getGlobalData();
    g->sessionId = sessionId;
    return g;
}
// Also a live reference: restart empties the string it refers to.
const std::string& MoGlobalData::getSessionId() { return getGlobalData()->sessionId; }

MoGlobalData* MoGlobalData::setStoryNo(GlobalDataPhase storyNo) {
    auto* g = getGlobalData();
    g->storyNo = storyNo;
    return g;
}
int MoGlobalData::getStoryNo() { return getGlobalData()->storyNo; }

MoGlobalData* MoGlobalData::setScriptIndex(int scriptIndex) {
    auto* g = getGlobalData();
    g->scriptIndex = scriptIndex;
    return g;
}
int MoGlobalData::getScriptIndex() { return getGlobalData()->scriptIndex; }

MoGlobalData* MoGlobalData::setMaxClearedChapterNo(int chapter) {
    auto* g = getGlobalData();
    g->maxClearedChapterNo = chapter;
    return g;
}
int MoGlobalData::getMaxClearedChapterNo() { return getGlobalData()->maxClearedChapterNo; }

MoGlobalData* MoGlobalData::setUseSaveData(bool useSaveData) {
    auto* g = getGlobalData();
    g->useSaveData = useSaveData;
    return g;
}
bool MoGlobalData::getUseSaveData() { return getGlobalData()->useSaveData; }

void MoGlobalData::restart() {
    sessionId.clear();
    storyNo = PHASE_NONE;
    scriptIndex = 0;
    maxClearedChapterNo = 0;
}

MoGlobalData* MoGlobalData::restartGlobalData() {
    auto* g = getGlobalData();
    g->restart();
    return g;
}

// Assigns over the shared object instead of replacing it, so pointers from getGlobalData stay
// valid.
void MoGlobalData::resetForTesting() { *getGlobalData() = MoGlobalData(); }
