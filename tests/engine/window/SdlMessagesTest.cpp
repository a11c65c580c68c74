/*
 * Checks that messages SDL and ALSA would print themselves end up in the engine's log once they
 * are routed there. Both libraries keep one output handler for the whole process, so the fixture
 * puts them back after each test. Each test routes first, then captures stderr, provokes a message
 * and compares both outputs.
 */
#include "engine/window/SdlMessages.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Log.h"

using engine::Log;

namespace {

using AlsaSetErrorHandler = int (*)(void*);
using AlsaPcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);

// Puts SDL's and ALSA's own output back the way they were, and the log to stderr.
class SdlMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_LogGetOutputFunction(&savedOutput_, &savedData_);
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        SDL_LogSetOutputFunction(savedOutput_, savedData_);
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so the clean-up never
        // loads ALSA just to reset it. The handle holds a reference, which dlclose gives back.
        if (void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
            // A null handler restores ALSA's default one.
            if (auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
                set(nullptr);
            ::dlclose(alsa);
        }
        Log::clearCaptured();
        Log::toStderr();
    }
    static bool logged(const std::string& text) {
        return std::any_of(Log::captured().begin(), Log::captured().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    SDL_LogOutputFunction savedOutput_ = nullptr;
    void* savedData_ = nullptr;
};

}  // namespace

TEST_F(SdlMessagesTest, SdlsOwnMessagesGoToTheLogNotToStderr) {
    engine::routeSdlMessagesToLog();
    testing::internal::CaptureStderr();
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no device %d", 3);
    // The level becomes a word after "SDL:", and a line break inside a message is written as a
    // backslash and n, so one message stays one line.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "two\nlines");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log::captured(), (std::vector<std::string> {"SDL: error: no device 3", "SDL: warning: two\\nlines"}));
}

TEST_F(SdlMessagesTest, AlsaLibraryMessagesGoToTheLogNotToStderr) {
    // Loaded at run time, so the tests link without ALSA and skip where it is absent.
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) GTEST_SKIP() << "no ALSA library on this machine";
    auto pcmOpen = reinterpret_cast<AlsaPcmOpen>(::dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(pcmOpen, nullptr);
    engine::routeSdlMessagesToLog();
    testing::internal::CaptureStderr();
    void* pcm = nullptr;
    // ALSA reports failure as a negative number, and an unknown device name makes it fail on any
    // machine.
    EXPECT_LT(pcmOpen(&pcm, "mirokan_no_such_device", 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(logged("ALSA lib ")) << (Log::captured().empty() ? "(no lines)" : Log::captured()[0]);
    EXPECT_TRUE(logged("mirokan_no_such_device"));
    // The same fault again adds no line.
    const std::size_t lines = Log::captured().size();
    EXPECT_LT(pcmOpen(&pcm, "mirokan_no_such_device", 0, 0), 0);
    EXPECT_EQ(Log::captured().size(), lines);
    ::dlclose(alsa);
}
