/*
 * Supplies a random identifier that is read from a file in the writable folder, or made and saved
 * there when the file is absent or malformed. get caches the result, so the file is touched again
 * only after forget or when no id could be made. A malformed file is renamed rather than
 * overwritten, and a failed save still yields an id for this run.
 */
#include "platform/DeviceId.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/io/FileUtils.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"

namespace platform {

namespace {
constexpr std::size_t kUuidLength = 36;
// 32 digits and 4 dashes make the 36 characters; the groups of 8, 4, 4, 4 and 12 put the dashes at
// these indexes.
constexpr std::array<std::size_t, 4> kDashPositions = {8, 13, 18, 23};
constexpr const char* kRandomSource = "/dev/urandom";
constexpr int kMaxBackups = 100;

std::optional<std::string>& cached() {
    static std::optional<std::string> id;
    return id;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Moves a damaged file to the first free "<name>.damaged[-N]"; false when it stays.
bool keepAside(const std::string& path) {
    for (int n = 0; n < kMaxBackups; ++n) {
        // Names run from ".damaged" through ".damaged-1" up to ".damaged-99".
        const std::string backup = engine::joinText({path, ".damaged", n ? "-" : "", n ? std::to_string(n) : ""});
        std::error_code ec;
        // A taken name is skipped because rename would replace an earlier backup on POSIX systems.
        if (std::filesystem::exists(backup, ec)) continue;
        std::filesystem::rename(path, backup, ec);
        if (!ec) {
            MK_WARN("device id: damaged file %s kept as %s", path.c_str(), backup.c_str());
            return true;
        }
        MK_WARN("device id: cannot move damaged %s aside: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    MK_WARN("device id: no free backup name for damaged %s", path.c_str());
    return false;
}

std::string readOrMake() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + DeviceId::kFileName;
    bool mayWrite = true;
    if (files->isFileExist(path)) {
        const std::vector<unsigned char> bytes = files->getDataFromFile(path);
        std::string text(bytes.begin(), bytes.end());
        // Removes the single newline that is added on writing; any further one makes the text
        // malformed.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (DeviceId::isWellFormed(text)) return text;
        MK_WARN("device id: %s is damaged (%zu bytes); making a new id", path.c_str(),
               bytes.size());
        // Never written over: when it cannot be moved aside, the new id lives in memory only.
        mayWrite = keepAside(path);
    }
    std::string id = DeviceId::generate();
    if (id.empty()) return id;
    if (mayWrite && !files->writeFileAtomically(path, id + "\n")) {
        MK_WARN("device id: cannot write %s; the id lasts until exit", path.c_str());
    }
    return id;
}
}  // namespace

std::string DeviceId::get() {
    if (!cached()) {
        std::string id = readOrMake();
        // An empty id is not cached, so a passing failure of the random source does not last until
        // exit.
        if (id.empty()) return id;  // tried again next time
        cached() = std::move(id);
    }
    return *cached();
}

void DeviceId::forget() { cached().reset(); }

bool DeviceId::isWellFormed(const std::string& text) {
    if (text.size() != kUuidLength) return false;
    std::size_t nextDash = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound on nextDash is tested first, since after the dash at 23 there is no further
        // entry to compare with.
        if (nextDash < kDashPositions.size() && i == kDashPositions[nextDash]) {
            if (text[i] != '-') return false;
            ++nextDash;
        } else if (!isHexDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// Reads 16 random bytes and fixes 6 bits for version and variant, which leaves 122 random. A short
// read counts as failure.
std::string DeviceId::generate() {
    std::array<unsigned char, 16> bytes{};
    std::FILE* source = std::fopen(kRandomSource, "rb");
    const bool ok = source && std::fread(bytes.data(), 1, bytes.size(), source) == bytes.size();
    if (source) std::fclose(source);
    if (!ok) {
        MK_WARN("device id: cannot read %s", kRandomSource);
        return {};
    }
    // For example, 0xab becomes 0x4b, so the third group starts with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    constexpr const char* kHex = "0123456789abcdef";
    std::string text;
    text.reserve(kUuidLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Four bytes give 8 digits, so the first dash lands at index 8, in line with
        // kDashPositions.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace platform
