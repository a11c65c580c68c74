// AdvGame: the save snapshot of the current story. SAVETAG writes it, the
// adventure scene reads it back when continuing and patches its cleared
// chapter at every chapter end; the title screens read its chapter word.
//
// Every write replaces the file through a temporary file and a rename, so a
// crash mid-write leaves the old snapshot or the new one, never a torn file.
// The chapter word is read from the header alone. A header no save point can
// have written, or a body that does not read back whole, is refused, logged and
// moved aside (left on disk); the chapter then starts from its beginning.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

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

/// Keeps a damaged file aside, where no save writes over it, with one line
/// saying what is wrong and what follows.
void refuseDamaged(const std::string& path, const adv::SnapshotError& error, const char* consequence) {
    const std::string aside = engine::FileUtils::getInstance()->moveAside(path);
    MK_WARN("snapshot: %s is damaged at byte %zu (%s); %s; %s", path.c_str(), error.offset, error.what.c_str(),
           aside.empty() ? "it stays where it is" : ("kept as " + aside).c_str(), consequence);
}

/// What the header of the current story's file offers.
struct HeaderFound {
    enum Kind { None, OtherStory, Damaged, Usable } kind = None;
    std::uint32_t chapterWord = 0;  // when usable
    std::int32_t storyNo = 0;       // when another story's
};

/// The header of the current story's file, read alone. A header no save point
/// can have written is refused as damaged (logged, kept aside).
HeaderFound readHeader(const std::string& path, const std::optional<std::vector<unsigned char>>& bytes,
                       const char* consequence) {
    if (!bytes) return {};
    adv::SnapshotError error;
    const auto header = adv::readSnapshotHeader(*bytes, &error);
    if (!header) {
        refuseDamaged(path, error, consequence);
        return {HeaderFound::Damaged};
    }
    // Another story's file is not damaged: it is left as it is, and offers nothing here.
    if (header->storyNo != MoGlobalData::getStoryNo()) return {HeaderFound::OtherStory, 0, header->storyNo};
    return {HeaderFound::Usable, header->chapterWord};
}

constexpr const char* kNothingToContinue = "there is nothing to continue";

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
    auto* files = engine::FileUtils::getInstance();
    const std::string path = snapshotPath();
    const auto bytes = snapshotBytes(tag);
    // The folder may have gone while playing: make it again, as start-up does.
    const std::string folder = platform::MoNativeBridge::getUserDataFilePath();
    const bool madeFolder = !files->isDirectoryExist(folder);
    std::error_code folderError;
    if (madeFolder) std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        MK_WARN("snapshot: cannot write %s at save tag %d (the folder %s cannot be made: %s); nothing is saved",
               path.c_str(), tag, folder.c_str(), folderError.message().c_str());
        return;
    }
    const bool previous = files->isFileExist(path);
    std::string failure;
    if (!files->writeFileAtomically(path, bytes, &failure)) {
        MK_WARN("snapshot: cannot write %s at save tag %d (%s); %s", path.c_str(), tag, failure.c_str(),
               previous ? "the previous snapshot is kept" : "nothing is saved");
        return;
    }
    if (madeFolder)
        MK_WARN("snapshot: made the folder %s again, which had gone, and saved %s at save tag %d", folder.c_str(),
               path.c_str(), tag);
}

bool AdvGame::loadSnapshot() {
    const std::string path = snapshotPath();
    const auto bytes = readFile(path);
    if (!bytes) return false;
    constexpr const char* kFresh = "the chapter starts from its beginning";
    adv::SnapshotError error;
    const auto header = adv::readSnapshotHeader(*bytes, &error);
    auto s = header ? adv::decodeSnapshot(*bytes, &error) : std::nullopt;
    if (!s) {
        refuseDamaged(path, error, kFresh);
        return false;
    }
    if (s->storyNo != MoGlobalData::getStoryNo()) {
        MK_WARN("snapshot: %s belongs to story %d, not %d; %s", path.c_str(), s->storyNo, MoGlobalData::getStoryNo(),
               kFresh);
        return false;
    }
    const int address = getAddressBySaveTag(s->tag);
    if (!validTarget(address)) {
        MK_WARN("snapshot: save tag %d is not in \"%s\"; %s", s->tag, scriptName_.c_str(), kFresh);
        return false;
    }
    pc_ = address;
    lastSaveTag_ = s->tag;
    userFlags_ = s->userFlags;
    systemFlags_ = s->systemFlags;
    restoreStage(*s);
    restoreTextLog(s->log);
    preloadAhead();  // from where play resumes, as after loading a chapter
    return true;
}

int AdvGame::checkSnapshot() {
    const std::string path = snapshotPath();
    const HeaderFound found = readHeader(path, readFile(path), kNothingToContinue);
    return found.kind == HeaderFound::Usable ? static_cast<int>(found.chapterWord) : 0;
}

bool AdvGame::takeChapterWord(bool firstStart, bool continuing) {
    const std::string path = snapshotPath();
    const HeaderFound found = readHeader(path, readFile(path), kNothingToContinue);
    const int r = found.kind == HeaderFound::Usable ? static_cast<int>(found.chapterWord) : 0;
    // The next chapters of a visit keep what this visit cleared even where no
    // file holds it (a failed write, a damaged file kept aside).
    const int cleared = adv::Snapshot::maxClearedOf(static_cast<std::uint32_t>(r));
    MoGlobalData::setMaxClearedChapterNo(firstStart ? cleared : std::max(cleared, MoGlobalData::getMaxClearedChapterNo()));
    if (!firstStart || !continuing) return continuing;
    if (const int chapter = adv::Snapshot::chapterOf(static_cast<std::uint32_t>(r)); chapter != 0) {
        MoGlobalData::setScriptIndex(chapter);
        return true;
    }
    if (found.kind == HeaderFound::OtherStory)
        MK_WARN("snapshot: %s holds story %d; story %d has no snapshot to continue; chapter %d starts from its beginning",
               path.c_str(), found.storyNo, MoGlobalData::getStoryNo(), MoGlobalData::getScriptIndex());
    else if (found.kind == HeaderFound::None)
        MK_WARN("snapshot: story %d has no snapshot to continue (no %s); chapter %d starts from its beginning",
               MoGlobalData::getStoryNo(), path.c_str(), MoGlobalData::getScriptIndex());
    return false;
}

int AdvGame::updateSnapshot() {
    const std::string path = snapshotPath();
    auto bytes = readFile(path);
    const HeaderFound found = readHeader(path, bytes, "the cleared chapter is not recorded in it");
    if (found.kind != HeaderFound::Usable) return 0;
    const std::uint32_t word = found.chapterWord;
    const int maxCleared = MoGlobalData::getMaxClearedChapterNo();
    if (adv::Snapshot::maxClearedOf(word) >= maxCleared) return static_cast<int>(word);
    // Only the header changes; the rest stays byte for byte.
    const std::uint32_t patched = adv::Snapshot::packChapterWord(maxCleared, adv::Snapshot::chapterOf(word));
    for (int i = 0; i < 4; ++i)
        (*bytes)[adv::Snapshot::kChapterWordOffset + static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(patched >> (8 * i));
    std::string failure;
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, *bytes, &failure)) {
        MK_WARN("snapshot: cannot patch the cleared chapter of %s (%s); the file is kept as it was", path.c_str(),
               failure.c_str());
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
