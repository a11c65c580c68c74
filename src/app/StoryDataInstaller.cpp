/*
 * Unpacks the stories' archives into the cache folder and leaves alone the files that are already
 * right. prepare gathers the paths and the stored version, run does the file work and only fills
 * an Outcome, and finish logs that and stores the new version. run makes two passes: the first
 * lists every archive and sums the listings into a version, and the second, knowing whether that
 * version matches the stored one, checks and writes the files. finish has to follow, since the
 * version it stores is what makes a later run quick.
 */
#include "app/StoryDataInstaller.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ZipArchive.h"
#include "platform/MoNativeBridge.h"

namespace {

std::vector<unsigned char> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t crcOf(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    // zlib takes at most 4 GiB a call; the archive reader caps entries far below.
    return static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(size)));
}

// Passing the last result as `crc` carries the sum on: crcOf(b, crcOf(a, 0)) is the CRC of a and b
// joined.
std::uint32_t crcOf(const std::string& text, std::uint32_t crc) {
    return crcOf(reinterpret_cast<const unsigned char*>(text.data()), text.size(), crc);
}

// The installed file matches: size only, or size and CRC.
bool isIntact(const std::string& path, std::uint64_t size, std::uint32_t crc, bool checkCrc) {
    // A missing file sets ec instead of throwing, and so counts as not intact.
    std::error_code ec;
    const auto onDisk = std::filesystem::file_size(path, ec);
    if (ec || onDisk != size) return false;
    if (!checkCrc) return true;
    const std::vector<unsigned char> bytes = readWhole(path);
    // The size is compared again on the bytes really read, so a file that could not be opened or
    // came up short does not pass.
    return bytes.size() == size && crcOf(bytes.data(), bytes.size()) == crc;
}

std::string storyLabel(const StoryDataInstaller::Story& s) {
    return "story " + std::to_string(s.story) + " (\"" + s.archiveName + "\")";
}

}  // namespace

// Checks the name part by part between slashes: "a/b.png" passes, and so does "a/", whose last
// part is empty, but "a//b" and "a/../b" are refused.
bool StoryDataInstaller::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        // An empty last part is a folder's trailing "/".
        if ((part.empty() && end != name.size()) || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (const char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

StoryDataInstaller StoryDataInstaller::prepare() {
    StoryDataInstaller installer;
    auto* files = engine::FileUtils::getInstance();
    for (const int story : kStories) {
        char name[64];
        std::snprintf(name, sizeof name, kArchivePattern, story);
        installer.stories_.push_back(Story{story, name, files->fullPathForFilename(name)});
    }
    installer.cacheFolder_ = platform::MoNativeBridge::getCachePath();
    // Copied here so that run can compare versions without asking the settings store from a worker
    // thread.
    installer.installedVersion_ = MoSettings::getDataVersion();
    return installer;
}

StoryDataInstaller::Outcome StoryDataInstaller::run(std::atomic<int>* progress,
                                                    const std::function<void(const std::string&)>& afterFile) const {
    const auto started = std::chrono::steady_clock::now();
    Outcome outcome;
    // Relaxed order is enough for a bare number, but seeing it rise tells the reader nothing about
    // the outcome or the files; those need the end of run.
    auto report = [&](int units) {
        if (progress) progress->store(units, std::memory_order_relaxed);
    };

    // The directories first: they make the version, and a matching version
    // lets every file be checked by its size alone.
    struct Read {
        std::vector<unsigned char> bytes;
        std::vector<engine::ZipArchive::Listed> listed;
        bool usable = false;
    };
    // The archives' bytes stay in memory from the first pass to the second, so the data inflated
    // is the same data that was listed.
    std::vector<Read> reads(stories_.size());
    bool allUsable = true;
    std::uint32_t version = 0;
    for (std::size_t i = 0; i < stories_.size(); ++i) {
        const Story& story = stories_[i];
        Read& read = reads[i];
        if (story.archivePath.empty()) {
            outcome.logLines.push_back("story data: the archive of " + storyLabel(story) +
                                       " is missing; nothing of that story is installed");
            allUsable = false;
            continue;
        }
        read.bytes = readWhole(story.archivePath);
        std::string problem;
        read.listed = engine::ZipArchive::list(read.bytes.data(), read.bytes.size(), problem);
        bool safe = problem.empty() && !read.listed.empty();
        for (const auto& entry : read.listed) {
            if (isSafeEntryName(entry.name)) continue;
            problem = "entry \"" + entry.name + "\" would be written outside the cache folder";
            safe = false;
            break;
        }
        if (!safe) {
            // A listing without an error but also without entries arrives here with no reason set.
            if (problem.empty()) problem = "it holds no files";
            outcome.logLines.push_back("story data: the archive of " + storyLabel(story) +
                                       " is damaged (" + problem + "); nothing of that story is installed");
            allUsable = false;
            continue;
        }
        read.usable = true;
        // The sum runs on through each archive name, entry name and "size:crc" text, so their
        // order counts too. A refused archive adds nothing to it.
        version = crcOf(story.archiveName, version);
        for (const auto& entry : read.listed) {
            version = crcOf(entry.name, version);
            const std::string sizeAndCrc = std::to_string(entry.size) + ":" + std::to_string(entry.crc);
            version = crcOf(sizeAndCrc, version);
        }
    }
    // A positive int that is never 0, the value of a fresh install.
    const int computed = static_cast<int>(version & 0x7fffffffu) | 1;
    // allUsable is needed because the sum of the remaining archives says nothing about a refused
    // one.
    const bool quick = allUsable && computed == installedVersion_;
    outcome.quickCheck = quick;

    bool complete = allUsable;
    for (std::size_t i = 0; i < stories_.size(); ++i) {
        const Story& story = stories_[i];
        // Each story has 1000 units whatever its size: the third covers 2000 to 3000. A story that
        // is skipped reports its end at once, so the progress does not fall back.
        const int base = static_cast<int>(i) * kUnitsPerStory;
        Read& read = reads[i];
        if (!read.usable) {
            report(base + kUnitsPerStory);
            continue;
        }
        // Which files need their data: every one on a full check, only the ones
        // whose size is wrong on a quick one.
        std::vector<bool> needed(read.listed.size(), false);
        bool anyNeeded = false;
        for (std::size_t k = 0; k < read.listed.size(); ++k) {
            const auto& entry = read.listed[k];
            // Folder entries are neither written nor counted, since folders are made from the
            // files' own paths. back() needs a name that is not empty, which isSafeEntryName has
            // ensured.
            if (entry.name.back() == '/') continue;
            if (quick && isIntact(cacheFolder_ + entry.name, entry.size, entry.crc, false)) {
                ++outcome.kept;
                continue;
            }
            needed[k] = true;
            anyNeeded = true;
        }
        // On a quick check where every size fits, the story ends here and nothing is inflated.
        if (!anyNeeded) {
            report(base + kUnitsPerStory);
            continue;
        }
        // Inflating checks every entry's CRC: a damaged archive installs nothing.
        std::string problem;
        const engine::ZipArchive archive = engine::ZipArchive::read(read.bytes.data(), read.bytes.size(), problem);
        // Gives the compressed bytes back before the files are written. The entries are used after
        // this, so their data must not point into read.bytes.
        read.bytes.clear();
        read.bytes.shrink_to_fit();
        // The loop below uses one index for three lists: needed[k] and listed[k] must describe
        // entries()[k]. That takes equal counts, tested here, and the same order in both listings.
        if (archive.entries().size() != read.listed.size()) {
            outcome.logLines.push_back("story data: the archive of " + storyLabel(story) + " is damaged (" +
                                       (problem.empty() ? std::string("its directory changed") : problem) +
                                       "); nothing of that story is installed");
            complete = false;
            report(base + kUnitsPerStory);
            continue;
        }
        auto* files = engine::FileUtils::getInstance();
        const std::size_t count = archive.entries().size();
        for (std::size_t k = 0; k < count; ++k) {
            // Multiplies before dividing: with 3 entries the steps are 0, 333 and 666. count is
            // not 0, because an empty listing was refused in the first pass and the counts are
            // equal.
            report(base + static_cast<int>(kUnitsPerStory * k / count));
            if (!needed[k]) continue;
            const auto& entry = archive.entries()[k];
            const auto& listed = read.listed[k];
            const std::string target = cacheFolder_ + entry.name;
            // On a full check this is the first look at the installed file. On a quick check only
            // files of the wrong size come this far, and the size test turns them down again
            // before any CRC is taken.
            if (isIntact(target, listed.size, listed.crc, true)) {
                ++outcome.kept;
                continue;
            }
            const std::string folder = std::filesystem::path(target).parent_path().string();
            // No write is tried when the folder cannot be made. A failure costs this file alone:
            // the others still go in, but the installation no longer counts as complete.
            if (!files->createDirectory(folder) || !files->writeFileAtomically(target, entry.data)) {
                outcome.logLines.push_back("story data: cannot write \"" + target + "\"");
                complete = false;
                continue;
            }
            ++outcome.written;
            if (afterFile) afterFile(target);
        }
        report(base + kUnitsPerStory);
    }
    outcome.complete = complete;
    // With 0, finish leaves the stored version as it was, so a later start compares with the old
    // one.
    outcome.version = complete ? computed : 0;
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    report(total());
    return outcome;
}

void StoryDataInstaller::finish(const Outcome& outcome) {
    for (const std::string& line : outcome.logLines) MK_WARN("%s", line.c_str());
    MK_LOG("story data: %d files installed, %d intact, %s check, %.1f ms", outcome.written, outcome.kept,
           outcome.quickCheck ? "quick" : "full", outcome.milliseconds);
    if (!outcome.complete || outcome.version == 0) return;
    // The setting is written only when it changes, so a quick check leaves it alone; the game
    // state gets the version either way.
    if (MoSettings::getDataVersion() != outcome.version) MoSettings::setInt(MoSettings::DATA_VERSION, outcome.version);
    MoGlobalData::setDataVersion(outcome.version);
}

// The caller waits for all the disk work, and no progress is reported.
StoryDataInstaller::Outcome StoryDataInstaller::installNow() {
    const StoryDataInstaller installer = prepare();
    Outcome outcome = installer.run(nullptr);
    finish(outcome);
    return outcome;
}
