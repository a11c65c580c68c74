// The text log: the ring of recent pages the back log shows and the snapshot keeps.
#include "adv/AdvGame.h"

#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"

namespace {
const std::string kEmptyLine;
}

// Empties the entry now being filled. Once the ring has wrapped, that slot still holds an old
// page, which would otherwise show through under a shorter one.
void AdvGame::clearTextLog() {
    const int first = logEntryIndex(logCount_) * kLogLines;
    for (int l = 0; l < kLogLines; ++l) textLog_[static_cast<std::size_t>(first + l)].clear();
}

void AdvGame::resetTextLog() {
    for (std::string& line : textLog_) line.clear();
    logCount_ = 0;
    logPending_ = false;
}

const std::string& AdvGame::getLogLine(int entry, int line) const {
    if (entry < 0 || entry >= kLogEntries || line < 0 || line >= kLogLines) return kEmptyLine;
    return textLog_[static_cast<std::size_t>(entry * kLogLines + line)];
}

void AdvGame::storeTextLogLine(int line, const std::string& sjis, bool pending) {
    // Set before the range check, so a refused line still changes the pending state.
    logPending_ = pending;
    if (line < 0 || line >= kLogLines) {
        MK_WARN("# text log: line %d of a page is past the entry's %d lines; not kept", line, kLogLines);
        return;
    }
    textLog_[static_cast<std::size_t>(logEntryIndex(logCount_) * kLogLines + line)] = sjis;
}

void AdvGame::completeTextLog() {
    // The count moves first, so the clear hits the next slot and not the entry just finished.
    ++logCount_;
    clearTextLog();
}

bool AdvGame::endTextLogPage(bool pageHasLines) {
    const bool kept = logPending_ && pageHasLines;
    // For a page not kept the count stays, and the clear wipes the same slot for reuse.
    if (kept) ++logCount_;
    clearTextLog();
    return kept;
}

void AdvGame::writeNamePlateLog(const std::string& nameSjis) {
    if (nameSjis.empty()) return;
    // The name is joined to the brackets in UTF-8, then returned to Shift_JIS, the encoding
    // BackLogLayer::isNamePlate compares in.
    const std::string bracketed = MoCommonUtil::utf8ToSjis("【" + MoCommonUtil::sjisToUtf8(nameSjis) + "】");
    textLog_[static_cast<std::size_t>(logEntryIndex(logCount_) * kLogLines)] = bracketed;
    completeTextLog();
}
