#pragma once
// The desktop's device identifier: a random UUID (version 4) made once and
// kept in the data folder, so that it stays the same across launches.
#include <string>

namespace platform {

class DeviceId {
public:
    static constexpr const char* kFileName = "device_id";

    /// The identifier; read (or made and written) on the first call. "" only
    /// when no random bytes can be had.
    static std::string get();
    /// Drops what was read, as a restart does: the next get reads the file again.
    static void forget();

    /// 8-4-4-4-12 hexadecimal digits.
    static bool isWellFormed(const std::string& text);
    /// A new version 4 UUID in lower case; "" when the random source fails.
    static std::string generate();
};

}  // namespace platform
