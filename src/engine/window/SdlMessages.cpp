#include "engine/window/SdlMessages.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::array<const char*, SDL_NUM_LOG_PRIORITIES> kPriorityNames = {
    "", "verbose", "debug", "info", "warning", "error", "critical"};
static_assert(SDL_LOG_PRIORITY_CRITICAL + 1 == SDL_NUM_LOG_PRIORITIES, "one name per priority");

void sdlOutput(void*, int, SDL_LogPriority priority, const char* message) {
    const auto index = static_cast<std::size_t>(priority);
    const char* name = index < kPriorityNames.size() ? kPriorityNames[index] : "?";
    if (priority >= SDL_LOG_PRIORITY_WARN)
        MK_WARN("SDL: %s: %s", name, message ? message : "");
    else
        MK_LOG("SDL: %s: %s", name, message ? message : "");
}

// ALSA reports through a handler of its own, which prints to standard error unless replaced.
// SDL opens the library by name at run time, so it is opened here by the same name to
// reach the very instance SDL will use; where it is not installed there is nothing to route.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
constexpr const char* kAlsaLibrary = "libasound.so.2";

__attribute__((format(printf, 5, 6))) void alsaOutput(const char* file, int line, const char* function, int err,
                                                      const char* fmt, ...) {
    if (!Log::enabled()) return;
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    std::string message = "ALSA lib " + std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                          (function ? function : "?") + ") " + text;
    if (err != 0) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    // Opening a device tries several names, each repeating the same configuration faults:
    // every distinct message is logged once.
    static std::set<std::string> seen;
    constexpr std::size_t kMostKept = 256;
    if (seen.size() < kMostKept && !seen.insert(message).second) return;
    MK_LOG("%s", message.c_str());
}

void routeAlsaMessages() {
    // Kept open for the life of the process: the library holds a pointer to our handler.
    void* alsa = ::dlopen(kAlsaLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(alsaOutput);
}

}  // namespace

void routeSdlMessagesToLog() {
    SDL_LogSetOutputFunction(sdlOutput, nullptr);
    routeAlsaMessages();
}

}  // namespace engine
