// Opening the sound device where there is none: the game says so in one line of
// its own, and the sound system's diagnostics stay off standard error.
#include "engine/audio/AudioEngine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/TempFolder.h"
#include "engine/base/Log.h"
#include "engine/window/SdlMessages.h"

namespace {

using engine::AudioEngine;
using engine::Log;

/// Standard error of the process, kept in a file while it lives.
class StderrCapture {
public:
    explicit StderrCapture(std::string file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    /// What was written, with standard error back where it was.
    std::string take() {
        restore();
        return testing_support::TempFolder::read(file_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string file_;
    int saved_ = -1;
};

// Without a sound card ALSA writes a dozen lines of its own while SDL tries it,
// which the window's routing of SDL's and ALSA's messages puts into the log.
TEST(AudioNoDevice, NoSoundCardIsOneLineWithoutTheSoundSystemsOwn) {
    testing_support::TempFolder dir("audio-no-device");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string oldDriver = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    Log::toCapture();
    Log::clearCaptured();
    engine::routeSdlMessagesToLog();  // as the window does before audio starts
    StderrCapture capture(dir / "stderr.txt");
    const bool opened = AudioEngine::startWithDevice();
    const std::string err = capture.take();
    AudioEngine::end();
    if (driver) setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    const std::vector<std::string> lines = Log::captured();
    Log::clearCaptured();
    Log::toStderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    if (!opened) {
        ASSERT_EQ(lines.size(), 1u) << lines[1];
        EXPECT_EQ(lines[0].rfind("audio: no sound device", 0), 0u) << lines[0];
    }
}

}  // namespace
