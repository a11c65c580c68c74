/*
 * Resolves names to existing files, reads files whole and replaces them so that the old content
 * survives until the new is complete. Reads and existence tests all go through findExisting, which
 * depends on the resource root and search paths, so those are set before the first lookup.
 * Writing, folder creation, moving aside and cleanup take their path as given, without that
 * search. The writable folder is chosen on first request and then kept until setWritablePath
 * replaces it.
 */
#include "engine/io/FileUtils.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Follows symbolic links, so a link to a folder counts as a folder. Any stat failure, not just a
// missing entry, reads as "not there".
bool statIs(const std::string& path, bool wantDirectory) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    return wantDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// "a/b.json" gives "a", "/b.json" gives "/" and a bare "b.json" gives ".", so the result can
// always be opened as a folder name.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// write may accept fewer bytes than asked, so the loop advances by what was taken until nothing is
// left. An interrupted call is repeated; on any other error errno is left for the caller to
// report.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& dir) {
    // A found file's path is handed back to these same lookups, which would
    // prefix a relative root a second time: fix it to the working folder now.
    std::string path = dir;
    if (!path.empty() && !isAbsolute(path)) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        if (!ec) path = absolute.lexically_normal().string();
    }
    // An empty root stays empty because withSlash adds nothing to it; relative names then resolve
    // against the working folder rather than "/".
    resourceRoot_ = withSlash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

std::string FileUtils::findExisting(const std::string& name, bool wantDirectory) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) {
        if (statIs(name, wantDirectory)) return name;
        ++misses_;
        return "";
    }
    // The first match wins. With root "/g/", search path "img" and name "a.png", "/g/img/a.png" is
    // tried before the fallback "/g/a.png".
    for (const auto& searchPath : searchPaths_) {
        std::string base = isAbsolute(searchPath) ? withSlash(searchPath)
                                                  : resourceRoot_ + withSlash(searchPath);
        std::string candidate = base + name;
        if (statIs(candidate, wantDirectory)) return candidate;
    }
    std::string candidate = resourceRoot_ + name;
    if (statIs(candidate, wantDirectory)) return candidate;
    // Counted once per failed lookup, however many candidates were tried; an empty name returns
    // earlier and is not counted.
    ++misses_;
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return findExisting(name, false);
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> bytes;
    std::string path = fullPathForFilename(name);
    if (path.empty()) return bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        MK_WARN("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return bytes;
    }
    unsigned char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(f)) {
        MK_WARN("FileUtils: read error in %s after %zu bytes", path.c_str(), bytes.size());
        // Drops the part already read, so a caller gets the whole file or nothing, never a
        // truncated one.
        bytes.clear();
    }
    std::fclose(f);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::isFileExist(const std::string& name) const { return !findExisting(name, false).empty(); }

bool FileUtils::isDirectoryExist(const std::string& name) const { return !findExisting(name, true).empty(); }

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    // Each pass extends the prefix to the next slash: "/a/b" yields "" (skipped), "/a", then
    // "/a/b". Running while pos equals the size is harmless for a trailing slash, as that prefix
    // already exists.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && !statIs(partial, true)) {
            // EEXIST is tolerated because another process may create the folder between the test
            // and mkdir. It is also what a plain file of that name gives, which the final statIs
            // turns into false.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                MK_WARN("FileUtils: cannot create folder %s: %s", partial.c_str(), std::strerror(errno));
                return false;
            }
        }
        pos = next + 1;
    }
    return statIs(path, true);
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
        if (xdg && xdg[0] == '/')
            writablePath_ = withSlash(xdg) + "mirokan/";
        else
            writablePath_ = withSlash(homeFolder()) + ".local/share/mirokan/";
    }
    // Checked on every call, so a folder deleted while the game runs is made again. The path is
    // returned even if creation fails; the later write then reports the error.
    if (!statIs(writablePath_, true)) createDirectory(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // Relative names are looked up below the resource root, so a relative data
    // folder would be a different folder to every lookup: fix it to the working folder now.
    std::string path = dir;
    if (!path.empty() && !isAbsolute(path)) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        if (!ec) path = absolute.lexically_normal().string();
    }
    // An empty dir leaves the member empty, which makes the next getWritablePath choose the
    // default folder again.
    writablePath_ = withSlash(path);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                                    std::string* failure) const {
    // Either the caller says what failed (in its own words, one line) or this does.
    auto report = [&](const std::string& reason) {
        if (failure)
            *failure = reason;
        else
            MK_WARN("FileUtils: writing %s failed at %s", path.c_str(), reason.c_str());
        return false;
    };
    if (path.empty() || path.back() == '/') return report("its name: it names no file");
    const std::string folder = folderOf(path);
    // The temporary file sits beside the target because rename cannot cross file systems. mkstemp
    // overwrites the six X's in place, so tmp then holds the real name for rename and unlink.
    std::string tmp = path + kTemporarySuffix + "XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return report(std::string("its temporary file: ") + std::strerror(errno));
    auto fail = [&](const char* step) {
        // Saved first, since close and unlink may overwrite errno before the reason is reported.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return report(std::string(step) + ": " + std::strerror(err));
    };
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An injected fault sets errno itself, because the short-circuit below skips the real call
    // that would have set it.
    if (writeFault_ == WriteFault::Write) errno = ENOSPC;
    if (writeFault_ == WriteFault::Write || !writeAll(fd, bytes, size)) return fail("write");
    if (writeFault_ == WriteFault::Sync) errno = EIO;
    // The bytes must reach the disk before the rename; otherwise a crash could leave the final
    // name pointing at missing or partial data.
    if (writeFault_ == WriteFault::Sync || ::fsync(fd) != 0) return fail("fsync");
    int closeResult = ::close(fd);
    // Marks the descriptor as gone, even if close failed, so that fail does not close it a second
    // time.
    fd = -1;
    if (closeResult != 0) return fail("close");
    if (writeFault_ == WriteFault::Rename) errno = EXDEV;
    if (writeFault_ == WriteFault::Rename || ::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // The rename itself is durable only once the folder's entry is on disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the new file is already in place, so a folder that cannot be opened or synced
    // does not turn the result into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::isLeftoverTemporary(const std::string& name) {
    // NAME.tmp-XXXXXX, as mkstemp fills in the six letters.
    const std::size_t at = name.rfind(kTemporarySuffix);
    const std::size_t suffix = std::strlen(kTemporarySuffix);
    // "settings.json.tmp-aB3dE9" passes: the suffix starts at 13 and 13 + 5 + 6 is its length, 24.
    // A name that begins with the suffix is rejected, as no target name precedes it.
    if (at == std::string::npos || at == 0 || name.size() != at + suffix + 6) return false;
    for (std::size_t i = at + suffix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int FileUtils::removeLeftoverTemporaries(const std::string& folder) const {
    int removed = 0;
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop, giving the count so far. A write
    // still in progress has a matching name too, so run this only when none is under way in the
    // folder.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!isLeftoverTemporary(name) || !it->is_regular_file(typeError)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            MK_WARN("FileUtils: removed %s, left by a write that was cut short", it->path().c_str());
            ++removed;
        }
    }
    return removed;
}

std::string FileUtils::moveAside(const std::string& path) const {
    constexpr int kMaxBackups = 100;
    for (int n = 1; n <= kMaxBackups; ++n) {
        const std::string backup = path + ".damaged-" + std::to_string(n);
        struct stat st;
        // lstat rather than stat, so that a dangling link also counts as taken and is not replaced
        // by the rename. With ".damaged-1" present, the file becomes ".damaged-2".
        if (::lstat(backup.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), backup.c_str()) == 0) return backup;
        MK_WARN("FileUtils: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    MK_WARN("FileUtils: no free name to keep %s aside", path.c_str());
    return {};
}

}  // namespace engine
