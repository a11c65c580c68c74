#pragma once
// mirokan --watch: the chapter's source is looked at once a second; when it
// has changed it is assembled and checked again. A source that assembles
// replaces the running chapter (AdvGame::reloadScript: back to the save point
// before the current page, the flags as they were); one that does not leaves
// the last good chapter playing, with the errors shown in the message
// window's place. The checker's findings are shown the same way. Each reload
// is a log line. The assembler and checker are handed in (the program links
// the script tools; the game's library does not).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adv/ReloadNotice.h"

struct ChapterBuild {
    bool assembled = false;
    std::vector<unsigned char> bytes;   // when assembled
    std::vector<std::string> errors;    // "file:line:column: message", when not
    std::vector<std::string> findings;  // the checker's, when assembled
};

class ChapterWatcher {
public:
    /// Assembles and checks a source; `fileName` names it in the messages.
    using Builder = std::function<ChapterBuild(const std::string& source, const std::string& fileName, int story)>;
    static constexpr std::uint64_t kPollFrames = 60;  // once a second

    /// `source`: the file to watch, played from the start in place of the
    /// chapter; "" for the chapter's own, "Assets/cSSS/scripts/N.mas" under the
    /// resource root, beside its compiled file (which it was made from).
    ChapterWatcher(std::string source, Builder build);

    /// Once a frame.
    void poll(std::uint64_t frame);

    /// The file watched for the chapter being played ("" before one is).
    std::string sourcePath() const;
    const ReloadNotice& notice() const { return notice_; }

private:
    void rebuild(const std::string& path);

    std::string fixedSource_;
    Builder build_;
    std::string watched_;  // the path whose time is known
    std::optional<std::filesystem::file_time_type> seen_;
    std::optional<ChapterBuild> pending_;  // assembled, waiting for a moment it may replace the chapter
    std::string pendingPath_;
    ReloadNotice notice_;
    std::uint64_t nextLook_ = 0;
};
