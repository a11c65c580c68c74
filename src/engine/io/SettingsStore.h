#pragma once
// The key-value settings store: bool, int and string values by key, kept in
// one JSON file in the data folder ("settings.json"). Every write replaces the
// file atomically. A damaged file never costs the player the entries that can
// still be read: they are kept, the file is copied aside first, and the
// fault is logged once. A file that cannot be read at all this time is left
// alone and not written over.
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.json";

    static SettingsStore* getInstance();

    /// A read gives the default while the key has never been written, or when
    /// it holds a value of another type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    /// Takes effect at once; the file is rewritten before the call returns.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// Uses the file at path from now on (loaded at once). Without a call,
    /// the first access opens kFileName in the writable path.
    void open(const std::string& path);
    const std::string& getFilePath();

    /// Whether writes reach the disk: false when a damaged file could not be
    /// copied aside, or the file could not be read, so that it is never overwritten.
    bool isPersistent();

private:
    using Value = std::variant<bool, int, std::string>;

    SettingsStore() = default;
    void ensureOpen();
    void load();
    /// A file read whole and found damaged: its bytes are copied aside, the readable entries kept.
    void handleDamage(const std::string& reason, const std::string& bytes);
    /// A file that could not be read this time: left alone, defaults used, nothing written.
    void keepUnread(const std::string& reason);
    std::string nextBackupPath() const;
    void store(const std::string& key, Value value);
    bool save();
    template <typename T>
    T read(const std::string& key, const T& defaultValue);

    std::string path_;
    bool opened_ = false;
    bool persistent_ = true;
    std::map<std::string, Value> values_;
    std::set<std::string> typeWarned_;  // keys whose type mismatch was logged already
};

}  // namespace engine
