// What observers may read of the chapter being played (AdvGame::describePlay).
#include "adv/AdvGame.h"
#include "app/MoGlobalData.h"
#include "app/TextEncoding.h"
#include "engine/nodes/Label.h"

// Gathers the state of play into a PlayState that is returned by value. The page text is rebuilt
// from the text log, and only in PFWAIT, when the page stands complete; in other phases it stays
// empty.
PlayState AdvGame::describePlay() const {
    PlayState s;
    s.inPlay = true;
    s.story = MoGlobalData::getStoryNo();
    s.chapter = describedChapter_;
    s.gamePhase = phase_;
    s.phaseName = adv::gamePhaseName(phase_);
    s.chapterEnded = endedNormally();
    s.programCounter = pc_;
    s.pagesCompleted = logCount_;
    if (phase_ == adv::GamePhase::PFWAIT) {
        const int entry = logEntryIndex(logCount_);
        // Empty lines are skipped and a break goes only between kept ones, so lines "A", "" and
        // "B" give "A\nB".
        for (int line = 0; line < kLogLines; ++line) {
            const std::string& sjis = getLogLine(entry, line);
            if (sjis.empty()) continue;
            if (!s.pageText.empty()) s.pageText += "\n";
            s.pageText += TextEncoding::sjisToUtf8(sjis);
        }
    }
    if (namePlate_ && namePlate_->isVisible()) s.namePlate = namePlate_->getString();
    return s;
}
