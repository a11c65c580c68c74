/*
 * Polls a script source's modification time and turns each change into a rebuilt chapter, in two
 * stages that may fall on different frames. poll() finds the change and calls rebuild(), which
 * runs the builder and parks a good result in pending_. A later poll() hands that result to the
 * running game once it accepts a reload. A failed build reaches only the log and the notice, so
 * the game never receives bytes that did not assemble.
 */
#include "adv/ChapterWatcher.h"

#include "adv/AdvGame.h"
#include "app/MoGlobalData.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <fstream>
#include <sstream>

ChapterWatcher::ChapterWatcher(std::string source, Builder build)
    : fixedSource_(std::move(source)), build_(std::move(build)) {}

std::string ChapterWatcher::sourcePath() const {
    if (!fixedSource_.empty()) return fixedSource_;
    if (!AdvGame::running()) return "";
    char name[64];
    // Story 7 with script index 12 gives "/Assets/c007/scripts/12.mas".
    std::snprintf(name, sizeof name, "/Assets/c%03d/scripts/%d.mas", MoGlobalData::getStoryNo(),
                  MoGlobalData::getScriptIndex());
    return engine::FileUtils::getInstance()->getResourceRoot() + name;
}

void ChapterWatcher::poll(std::uint64_t frame) {
    AdvGame* game = AdvGame::running();
    // Tested on every call, ahead of the once-a-second limit below, so a waiting build goes in on
    // the first frame the game allows it.
    if (pending_ && game && game->canReload()) {
        ChapterBuild build = std::move(*pending_);
        pending_.reset();
        const int tag = game->reloadScript(std::move(build.bytes), pendingPath_);
        const std::string where = tag < 0 ? "from its beginning" : "at save point " + std::to_string(tag);
        MK_LOG("watch: reloaded \"%s\"; the chapter restarts %s, the flags as they were", pendingPath_.c_str(),
               where.c_str());
        // An error notice from an earlier failed build stays up until this point, when a good
        // build has actually been loaded.
        if (build.findings.empty()) {
            notice_.hide();
        } else {
            for (const std::string& f : build.findings) MK_LOG("watch: check: %s", f.c_str());
            notice_.show("mirokan-script check: " + std::to_string(build.findings.size()) + " finding(s)",
                         build.findings);
        }
    }
    if (frame < nextLook_) return;
    nextLook_ = frame + kPollFrames;
    const std::string path = sourcePath();
    if (path.empty()) return;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) {
        if (watched_ != path) MK_LOG("watch: cannot see \"%s\" (%s)", path.c_str(), ec.message().c_str());
        watched_ = path;
        // With no time remembered, the file counts as changed when it reappears, whatever its
        // time. Setting watched_ keeps the log line to one per path.
        seen_.reset();
        return;
    }
    if (watched_ != path) {
        // The chapter's own source is what its compiled file was made from; a
        // source named on the command line is played from the start, once the stage is up.
        if (!fixedSource_.empty() && !AdvGame::running()) return;
        watched_ = path;
        seen_ = time;
        MK_LOG("watch: watching \"%s\"", path.c_str());
        if (!fixedSource_.empty()) rebuild(path);
        return;
    }
    // Any difference counts, so a file restored with an older time is rebuilt too.
    if (seen_ && *seen_ == time) return;
    // Stored before the build, so a source that fails is not tried again until its time changes.
    seen_ = time;
    rebuild(path);
}

void ChapterWatcher::rebuild(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A file that did not open stops here; an empty one goes on to the builder as "".
    if (!in.good() && !in.eof()) {
        MK_LOG("watch: cannot read \"%s\"; the last good chapter keeps running", path.c_str());
        return;
    }
    // Without a builder the default result has assembled false and takes the failure path with no
    // errors listed.
    ChapterBuild build = build_ ? build_(all.str(), path, MoGlobalData::getStoryNo()) : ChapterBuild{};
    if (!build.assembled) {
        MK_LOG("watch: \"%s\" does not assemble (%zu error(s)); the last good chapter keeps running", path.c_str(),
               build.errors.size());
        for (const std::string& e : build.errors) MK_LOG("watch: %s", e.c_str());
        notice_.show("\"" + std::filesystem::path(path).filename().string() +
                         "\" does not assemble; the last good chapter keeps running",
                     build.errors);
        // Drops an earlier good build still waiting, which no longer matches the source.
        pending_.reset();
        return;
    }
    MK_LOG("watch: \"%s\" assembled (%zu bytes)", path.c_str(), build.bytes.size());
    pending_ = std::move(build);
    pendingPath_ = path;
}
