#include "engine/audio/AlsaSilence.h"

#include <dlfcn.h>

namespace engine {

namespace {

// ALSA's error handler and its setter, as libasound declares them; looked up at
// run time, so that neither the build nor the game needs ALSA's headers.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);
constexpr const char* kLibrary = "libasound.so.2";  // the name SDL loads it by

void ignore(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler setterOf(void* library) {
    return library ? reinterpret_cast<SetErrorHandler>(::dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

}  // namespace

AlsaSilence::AlsaSilence() : library_(::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
    SetErrorHandler set = setterOf(library_);
    if (!set) return;
    // The handler in place (ALSA's own, or the one that routes its messages into
    // the log) is what ALSA's exported variable holds; it comes back afterwards.
    if (auto* current = reinterpret_cast<ErrorHandler*>(::dlsym(library_, "snd_lib_error")))
        previous_ = reinterpret_cast<void (*)()>(*current);
    set(ignore);
}

AlsaSilence::~AlsaSilence() {
    if (!library_) return;
    if (SetErrorHandler set = setterOf(library_)) set(reinterpret_cast<ErrorHandler>(previous_));  // null: ALSA's default
    ::dlclose(library_);
}

}  // namespace engine
