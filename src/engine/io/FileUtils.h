#pragma once
// File access for the game: the resource root and its search paths, whole-file
// reading, existence tests, folder creation, the writable data folder and
// crash-safe writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The folder holding the game's assets; stored with a trailing '/'.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    /// Folders tried in order for relative names; each is relative to the
    /// resource root unless absolute. Replaces the previous list.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The existing file a name stands for: absolute names pass through when
    /// they exist; relative ones are tried under each search path in order,
    /// then under the resource root. "" when nothing matches.
    std::string fullPathForFilename(const std::string& name) const;

    /// The whole file in binary; empty when missing or unreadable.
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    /// Regular files and folders, found the way fullPathForFilename finds them.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& name) const;
    /// Lookups that found nothing since start, each having tried every search path; for
    /// callers that bound how much disk a loop may touch in one frame.
    std::uint64_t getMissCount() const { return misses_; }

    /// Creates the folder and every missing parent; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

    /// The data folder, with a trailing '/': the folder set by setWritablePath
    /// (the --data option), else $XDG_DATA_HOME/mirokan/, else
    /// ~/.local/share/mirokan/. Created when missing. A relative folder is
    /// taken from the working folder at the time it is set.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    /// Replaces the file with the bytes through a temporary file in the same
    /// folder ("<path>.tmp-XXXXXX"), fsync and rename. On any failure returns
    /// false, removes the temporary file and leaves the old file as it was; the
    /// failure (step and reason) is logged, or given in `failure` when asked for.
    bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                             std::string* failure = nullptr) const;
    bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                             std::string* failure = nullptr) const {
        return writeFileAtomically(path, bytes.data(), bytes.size(), failure);
    }
    bool writeFileAtomically(const std::string& path, std::string_view text, std::string* failure = nullptr) const {
        return writeFileAtomically(path, text.data(), text.size(), failure);
    }

    /// Removes the temporary files of atomic writes that a crash or a kill cut
    /// short from the folder (not below it), one log line each; their count.
    int removeLeftoverTemporaries(const std::string& folder) const;
    /// A name that writeFileAtomically gives its temporary files.
    static bool isLeftoverTemporary(const std::string& name);
    static constexpr const char* kTemporarySuffix = ".tmp-";

    /// Renames a damaged file to the first free "<path>.damaged-K" (K = 1, 2, ...)
    /// so that nothing overwrites it; returns the new name, or "" when it stays.
    std::string moveAside(const std::string& path) const;

    /// Lets tests make one step of the next atomic writes fail, as a full disk would.
    enum class WriteFault { None, Write, Sync, Rename };
    void setWriteFaultForTesting(WriteFault fault) { writeFault_ = fault; }

private:
    FileUtils();
    std::string findExisting(const std::string& name, bool wantDirectory) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    WriteFault writeFault_ = WriteFault::None;
    mutable std::uint64_t misses_ = 0;
};

}  // namespace engine
