// AdvGame: the save snapshot of the current story. SAVETAG writes it, the
// adventure scene reads it back when continuing and patches its cleared
// chapter at every chapter end; the title screens read its chapter word.
//
// Every write replaces the file through a temporary file and a rename, so a
// crash mid-write leaves the old snapshot or the new one, never a torn file.
// A file that does not read back whole is refused, logged, moved aside and
// left on disk; the chapter then starts from its beginning.
#include <cstdio>
#include <optional>

#include "adv/AdvGame.h"
#include "adv/SnapshotFile.h"
#include "app/MoGlobalData.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "platform/MoNativeBridge.h"

namespace {

std::string pathOf(int storyNo) {
    char name[32];
    std::snprintf(name, sizeof name, "data%d", storyNo);
    return platform::MoNativeBridge::getUserDataFilePath() + name;
}

/// The current story's file, or nothing when it does not exist or cannot be read.
std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return std::nullopt;
    return files->getDataFromFile(path);
}

/// The stage fields a snapshot keeps, named once for saving and loading.
template <class To, class From>
void copyStage(To& to, const From& from) {
    to.background = from.background;
    to.characterImages = from.characterImages;
    to.characterExpressions = from.characterExpressions;
    to.music = from.music;
    to.loopingSound = from.loopingSound;
    to.messageWindow = from.messageWindow;
    to.namePlate = from.namePlate;
    to.secondPlate = from.secondPlate;
}

}  // namespace

std::string AdvGame::snapshotPath() { return pathOf(MoGlobalData::getStoryNo()); }

void AdvGame::saveString(std::vector<unsigned char>& out, const std::string& text) { adv::saveString(out, text); }

bool AdvGame::loadString(const std::vector<unsigned char>& in, std::size_t& pos, std::string& text) {
    return adv::loadString(in, pos, text);
}

adv::Snapshot AdvGame::takeSnapshot(int tag) const {
    adv::Snapshot s;
    s.storyNo = MoGlobalData::getStoryNo();
    s.chapterWord = adv::Snapshot::packChapterWord(MoGlobalData::getMaxClearedChapterNo(), MoGlobalData::getScriptIndex());
    s.tag = tag;
    s.userFlags = userFlags_;
    s.systemFlags = systemFlags_;
    copyStage(s, stage_);
    // The ring's current entry is the page being written; the 27 before it,
    // oldest first, are kept when any of their lines holds text.
    const int count = getLogSize();
    for (int j = 1; j < kLogEntries; ++j) {
        const int e = (count + j) % kLogEntries;
        std::array<std::string, kLogLines> entry;
        bool any = false;
        for (int l = 0; l < kLogLines; ++l) {
            entry[static_cast<std::size_t>(l)] = getLogLine(e, l);
            any = any || !entry[static_cast<std::size_t>(l)].empty();
        }
        if (any) s.log.push_back(std::move(entry));
    }
    return s;
}

std::vector<unsigned char> AdvGame::snapshotBytes(int tag) const { return adv::encodeSnapshot(takeSnapshot(tag)); }

void AdvGame::makeSnapshot(int tag) {
    const std::string path = snapshotPath();
    const auto bytes = snapshotBytes(tag);
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, bytes))
        MK_WARN("snapshot: cannot write %s; the previous snapshot is kept", path.c_str());
}

bool AdvGame::loadSnapshot() {
    const std::string path = snapshotPath();
    const auto bytes = readFile(path);
    if (!bytes) return false;
    adv::SnapshotError error;
    auto s = adv::decodeSnapshot(*bytes, &error);
    if (!s) {
        const std::string aside = engine::FileUtils::getInstance()->moveAside(path);
        MK_WARN("snapshot: %s is damaged at byte %zu (%s); %s; the chapter starts from its beginning", path.c_str(),
               error.offset, error.what.c_str(),
               aside.empty() ? "it stays where it is" : ("kept as " + aside).c_str());
        return false;
    }
    if (s->storyNo != MoGlobalData::getStoryNo()) {
        MK_WARN("snapshot: %s belongs to story %d, not %d; the chapter starts from its beginning", path.c_str(),
               s->storyNo, MoGlobalData::getStoryNo());
        return false;
    }
    const int address = getAddressBySaveTag(s->tag);
    if (!validTarget(address)) {
        MK_WARN("snapshot: save tag %d is not in \"%s\"; the chapter starts from its beginning", s->tag,
               scriptName_.c_str());
        return false;
    }
    pc_ = address;
    userFlags_ = s->userFlags;
    systemFlags_ = s->systemFlags;
    restoreStage(*s);
    restoreTextLog(s->log);
    preloadAhead();  // from where play resumes, as after loading a chapter
    return true;
}

int AdvGame::checkSnapshot() {
    const auto bytes = readFile(snapshotPath());
    std::int32_t story = 0;
    std::uint32_t word = 0;
    if (!bytes || !adv::peekSnapshotHeader(*bytes, &story, &word) || story != MoGlobalData::getStoryNo()) return 0;
    // A file the game would refuse to continue from offers nothing to continue.
    if (!adv::decodeSnapshot(*bytes)) return 0;
    return static_cast<int>(word);
}

int AdvGame::updateSnapshot() {
    const std::string path = snapshotPath();
    auto bytes = readFile(path);
    std::int32_t story = 0;
    std::uint32_t word = 0;
    if (!bytes || !adv::peekSnapshotHeader(*bytes, &story, &word) || story != MoGlobalData::getStoryNo()) return 0;
    if (!adv::decodeSnapshot(*bytes)) return 0;
    const int maxCleared = MoGlobalData::getMaxClearedChapterNo();
    if (adv::Snapshot::maxClearedOf(word) >= maxCleared) return static_cast<int>(word);
    const std::uint32_t patched = adv::Snapshot::packChapterWord(maxCleared, adv::Snapshot::chapterOf(word));
    for (int i = 0; i < 4; ++i)
        (*bytes)[adv::Snapshot::kChapterWordOffset + static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(patched >> (8 * i));
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, *bytes)) {
        MK_WARN("snapshot: cannot patch the cleared chapter of %s; the file is kept as it was", path.c_str());
        return static_cast<int>(word);
    }
    return static_cast<int>(patched);
}

void AdvGame::restoreTextLog(const std::vector<std::array<std::string, adv::Snapshot::kLogLines>>& entries) {
    static_assert(adv::Snapshot::kLogLines == kLogLines && adv::Snapshot::kMaxLogEntries == kLogEntries - 1);
    resetTextLog();
    std::string* buf = getLogBuf();
    for (std::size_t e = 0; e < entries.size(); ++e)
        for (int l = 0; l < kLogLines; ++l) buf[e * kLogLines + static_cast<std::size_t>(l)] = entries[e][static_cast<std::size_t>(l)];
    setLogSize(static_cast<int>(entries.size()) % kLogEntries);
}

void AdvGame::restoreStage(const adv::Snapshot& s) {
    copyStage(stage_, s);
    showRestoredStage();
}
