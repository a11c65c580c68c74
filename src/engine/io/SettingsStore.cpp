#include "engine/io/SettingsStore.h"

#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>

namespace engine {

namespace {

using json = nlohmann::json;

// Collects the top-level entries of the settings object as the parser meets
// them, so that a file cut short or spoiled half-way still yields every entry
// before the fault. Values of a kind the store never writes spoil the file
// but not their neighbours.
class SalvagingReader : public nlohmann::json_sax<json> {
public:
    using Value = std::variant<bool, int, std::string>;

    std::map<std::string, Value> entries;
    std::string fault;  // empty while the file is as the store writes it

    bool null() override { return scalar(std::nullopt, "a null"); }
    bool boolean(bool v) override { return scalar(Value(v), "a boolean"); }
    bool number_integer(number_integer_t v) override {
        if (v < INT_MIN || v > INT_MAX) return scalar(std::nullopt, "an integer out of range");
        return number(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT_MAX)) return scalar(std::nullopt, "an integer out of range");
        return number(static_cast<int>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt, "a fraction"); }
    bool string(string_t& v) override { return scalar(Value(v), "a string"); }
    bool binary(binary_t&) override { return scalar(std::nullopt, "binary data"); }

    bool start_object(std::size_t) override { return open("an object"); }
    bool end_object() override {
        if (depth_ == 1) commitNumber();
        return close();
    }
    bool start_array(std::size_t) override { return open("an array"); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        if (depth_ == 1) {
            commitNumber();
            key_ = k;
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        note("not valid JSON at byte " + std::to_string(position));
        return false;
    }

private:
    // A number ends where the text ends as well as at its delimiter: "17" cut
    // after the "1" still reads as 1. It is kept only once the "," or "}"
    // after it shows that its end was seen.
    bool number(int v) {
        if (depth_ != 1) return scalar(Value(v), "an integer");
        pendingKey_ = key_;
        pendingNumber_ = v;
        return true;
    }
    void commitNumber() {
        if (pendingNumber_) entries[pendingKey_] = *pendingNumber_;
        pendingNumber_.reset();
    }

    bool scalar(std::optional<Value> v, const char* what) {
        if (depth_ == 0) {
            note("the top level is not an object");
            return false;
        }
        if (depth_ == 1) {
            if (v)
                entries[key_] = std::move(*v);
            else
                note("\"" + key_ + "\" holds " + what);
        }
        return true;
    }
    bool open(const char* what) {
        if (depth_ == 0 && std::strcmp(what, "an object") != 0) {
            note("the top level is not an object");
            return false;
        }
        if (depth_ == 1) note("\"" + key_ + "\" holds " + what);
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    void note(const std::string& what) {
        if (fault.empty()) fault = what;
    }

    int depth_ = 0;
    std::string key_;
    std::string pendingKey_;
    std::optional<int> pendingNumber_;
};

const char* typeName(const std::variant<bool, int, std::string>& v) {
    static constexpr const char* kNames[] = {"a boolean", "an integer", "a string"};
    static_assert(std::size(kNames) == std::variant_size_v<std::variant<bool, int, std::string>>);
    return kNames[v.index()];
}

template <typename T>
constexpr const char* wantedName() {
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else if constexpr (std::is_same_v<T, int>) return "an integer";
    else return "a string";
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

SettingsStore* SettingsStore::getInstance() {
    static SettingsStore instance;
    return &instance;
}

void SettingsStore::open(const std::string& path) {
    path_ = path;
    opened_ = true;
    persistent_ = true;
    values_.clear();
    typeWarned_.clear();
    load();
}

void SettingsStore::ensureOpen() {
    if (!opened_) open(FileUtils::getInstance()->getWritablePath() + kFileName);
}

const std::string& SettingsStore::getFilePath() {
    ensureOpen();
    return path_;
}

bool SettingsStore::isPersistent() {
    ensureOpen();
    return persistent_;
}

void SettingsStore::load() {
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return;  // a fresh install: every key at its default
        keepUnread(std::string("cannot be opened: ") + std::strerror(errno));
        return;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    const bool readError = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (readError) {
        keepUnread(std::string("cannot be read: ") + std::strerror(readErrno));
        return;
    }

    SalvagingReader reader;
    json::sax_parse(bytes.begin(), bytes.end(), &reader, json::input_format_t::json, true);
    if (bytes.empty()) reader.fault = "empty";
    values_ = std::move(reader.entries);
    if (!reader.fault.empty()) handleDamage(reader.fault, bytes);
}

void SettingsStore::keepUnread(const std::string& reason) {
    // Too many open files, an I/O error, no memory: nothing says the file is damaged,
    // and the next launch may read it whole. So it stays as it is and unwritten.
    persistent_ = false;
    MK_WARN("settings: %s %s; the file is left as it is, defaults are used and changes are not saved this run",
           path_.c_str(), reason.c_str());
}

std::string SettingsStore::nextBackupPath() const {
    for (int n = 1;; ++n) {
        std::string candidate = path_ + ".damaged-" + std::to_string(n);
        if (!pathExists(candidate)) return candidate;
    }
}

void SettingsStore::handleDamage(const std::string& reason, const std::string& bytes) {
    const std::string backup = nextBackupPath();
    if (!FileUtils::getInstance()->writeFileAtomically(backup, std::string_view(bytes))) {
        persistent_ = false;
        MK_WARN("settings: %s %s; it could not be kept aside, so it is left as it is and "
               "changes are not saved this run",
               path_.c_str(), reason.c_str());
        return;
    }
    MK_WARN("settings: %s %s; kept %zu readable entries, a copy of the damaged file is kept as %s", path_.c_str(),
           reason.c_str(), values_.size(), backup.c_str());
    // The original is safe in the copy; write the salvaged entries so the
    // next launch starts from a sound file instead of making another copy.
    save();
}

template <typename T>
T SettingsStore::read(const std::string& key, const T& defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (typeWarned_.insert(key).second)
        MK_WARN("settings: \"%s\" holds %s, not %s; the default is used", key.c_str(),
               typeName(it->second), wantedName<T>());
    return defaultValue;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return read<bool>(key, defaultValue);
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    return read<int>(key, defaultValue);
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    return read<std::string>(key, defaultValue);
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { store(key, value); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { store(key, value); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { store(key, value); }

void SettingsStore::store(const std::string& key, Value value) {
    ensureOpen();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    typeWarned_.erase(key);
    save();
}

bool SettingsStore::save() {
    if (!persistent_) return false;
    json doc = json::object();
    for (const auto& [key, value] : values_)
        std::visit([&doc, &name = key](const auto& v) { doc[name] = v; }, value);
    // Strings are UTF-8 by contract; a stray byte is replaced rather than
    // letting the serializer throw.
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (!FileUtils::getInstance()->writeFileAtomically(path_, std::string_view(text))) {
        MK_WARN("settings: could not save %s; the change holds until the game ends", path_.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
