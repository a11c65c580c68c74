/*
 * Passes a web or mail address to the desktop's opener as a separate process. openURL first checks
 * the address, then the headless switch, and only then calls the installed spawner, or
 * spawnDetached when there is none. Headless is on by default, so nothing is launched until
 * setHeadless(false). A true result from spawnDetached means the process started, not that a page
 * was shown.
 */
#include "engine/io/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/base/Log.h"

extern char** environ;

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> kAllowedSchemes = {"mailto:", "http:", "https:"};
constexpr const char* kOpener = "xdg-open";

struct OpenerState {
    bool headless = true;
    UrlOpener::Spawner spawner;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The log keeps one line per event whatever the address holds.
std::string printable(const std::string& url) {
    std::string out = url;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 text stays readable in the log.
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return out;
}

bool spawnDetached(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers borrow from args, which outlives the spawn call; the list must end in a null
    // pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // No shell is involved here, so the address arrives as one argument whatever characters it
    // holds. The error is the return value, not errno.
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        MK_WARN("url: cannot start %s: %s", argv[0], std::strerror(error));
        return false;
    }
    // The opener may run as long as the browser does; reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished opener would remain a zombie; an interrupted wait is
        // repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
}  // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    // Control characters are refused anywhere in the address, so openURL can log an accepted one
    // without printable.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    for (std::string_view scheme : kAllowedSchemes) {
        if (startsWithNoCase(url, scheme)) return true;
    }
    return false;
}

bool UrlOpener::openURL(const std::string& url) {
    if (!isAllowed(url)) {
        MK_WARN("url: refused \"%s\": only mailto, http and https addresses are opened",
               printable(url).c_str());
        return false;
    }
    OpenerState& s = state();
    if (s.headless) {
        MK_LOG("url: %s (not opened: headless)", url.c_str());
        return false;
    }
    MK_LOG("url: opening %s", url.c_str());
    const std::vector<std::string> argv = {kOpener, url};
    return s.spawner ? s.spawner(argv) : spawnDetached(argv);
}

void UrlOpener::setHeadless(bool headless) { state().headless = headless; }
bool UrlOpener::isHeadless() { return state().headless; }
void UrlOpener::setSpawner(Spawner spawner) { state().spawner = std::move(spawner); }

}  // namespace engine
