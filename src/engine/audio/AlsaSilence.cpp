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
    if (SetErrorHandler set = setterOf(library_)) set(ignore);
}

AlsaSilence::~AlsaSilence() {
    if (!library_) return;
    if (SetErrorHandler set = setterOf(library_)) set(nullptr);  // ALSA's default again
    ::dlclose(library_);
}

}  // namespace engine
