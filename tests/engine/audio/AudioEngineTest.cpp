/*
 * Checks the audio engine on its two backends. The first fixture uses the silent recorder, which
 * keeps each request as data and as a text line, so tests compare what was asked for without
 * making a sound. The second opens a real SDL_mixer device on SDL's dummy driver and plays small
 * files it generates itself. In both, a path resolver turns names into paths, an empty result
 * means not found, and the captured log shows what was reported. The engine and the log are global
 * state, so each fixture ends the one and restores the other.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/TempFolder.h"
#include "engine/audio/AudioRecordingBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"
#include "support/ScopedState.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioRecordingBackend;
using engine::Log;

namespace {

// Names starting with "missing" are not found; everything else is.
std::string virtualResolver(const std::string& name) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The paths
    // returned for other names need not exist, because the recorder does not open them.
    if (name.rfind("missing", 0) == 0) return {};
    return "/virtual/" + name;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting comes before the resolver is set, because a start brings back the default
        // resolver.
        AudioEngine::startSilent();
        audio()->setPathResolver(virtualResolver);
        Log::toCapture();
        // Drops whatever was captured before, so tests can count log lines from zero.
        Log::clearCaptured();
    }
    void TearDown() override {
        AudioEngine::end();
        Log::clearCaptured();
        Log::toStderr();
    }
    // Asks for the instance on each call and keeps no pointer, as some tests end or restart the
    // engine half way.
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    // Valid only on the silent backend: recording() is null once a device is in use.
    static AudioRecordingBackend& recorder() { return *audio()->recording(); }
};

TEST_F(AudioEngineTest, SilentRecorderIsUsedUntilStartUpChoosesADevice) {
    // Undoes the start made by SetUp, so the next line sees the engine as it is before any start
    // was asked for.
    AudioEngine::end();
    ASSERT_NE(AudioEngine::getInstance()->recording(), nullptr);
    AudioEngine::startSilent();
    EXPECT_NE(AudioEngine::getInstance()->recording(), nullptr);
}

TEST_F(AudioEngineTest, EveryRequestIsRecordedInOrder) {
    audio()->playBackgroundMusic("sound/bgm/sound01.mp3");
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    // The ids are kept and put into the expected lines, so the test does not depend on which
    // numbers the engine hands out.
    const unsigned a = audio()->playEffect("sound/se/sound10.mp3");
    const unsigned b = audio()->playEffect("sound/se/sound11.mp3", true, 1.5f, -0.5f, 0.25f);
    audio()->stopEffect(a);
    audio()->setEffectsVolume(0.25f);
    audio()->stopAllEffects();
    audio()->stopBackgroundMusic();
    audio()->stopBackgroundMusic(true);
    // Pitch, pan and gain appear only in the line of the effect that was given them; the one
    // played with defaults ends at "once". Music loops unless told otherwise.
    EXPECT_EQ(recorder().lines(),
              (std::vector<std::string>{
                  "music.play sound/bgm/sound01.mp3 loop",
                  "music.volume 0.5",
                  "music.pause",
                  "music.resume",
                  "effect.play #" + std::to_string(a) + " sound/se/sound10.mp3 once",
                  "effect.play #" + std::to_string(b) +
                      " sound/se/sound11.mp3 loop pitch=1.5 pan=-0.5 gain=0.25",
                  "effect.stop #" + std::to_string(a),
                  "effect.volume 0.25",
                  "effect.stopAll",
                  "music.stop",
                  "music.stop release",
              }));
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndNeverZero) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(audio()->playEffect("sound/se/sound10.mp3"));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], AudioEngine::kInvalidId);
        // Compares each id with the ones before it, 1225 pairs for 50 effects.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    // The recorder does not end effects by itself, so even these one-shot effects all stay active
    // until stopped.
    EXPECT_EQ(recorder().activeEffects().size(), ids.size());
}

TEST_F(AudioEngineTest, MissingFilePlaysNothingAndIsLoggedOncePerFile) {
    EXPECT_EQ(audio()->playEffect("missing/a.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio()->playEffect("missing/a.mp3"), AudioEngine::kInvalidId);
    audio()->playBackgroundMusic("missing/b.mp3");
    audio()->playBackgroundMusic("missing/b.mp3");
    EXPECT_EQ(audio()->playEffect(""), AudioEngine::kInvalidId);
    EXPECT_TRUE(recorder().activeEffects().empty());
    EXPECT_FALSE(recorder().isMusicPlaying());
    // Five requests for three different names leave three lines, in the order in which each name
    // first failed. The ASSERT also guards the indexing below.
    ASSERT_EQ(Log::captured().size(), 3u);
    EXPECT_NE(Log::captured()[0].find("\"missing/a.mp3\""), std::string::npos);
    EXPECT_NE(Log::captured()[1].find("\"missing/b.mp3\""), std::string::npos);
    EXPECT_NE(Log::captured()[2].find("\"\""), std::string::npos);
}

TEST_F(AudioEngineTest, MissingMusicReplacesTheTrackThatWasPlaying) {
    audio()->playBackgroundMusic("sound/bgm/sound01.mp3");
    ASSERT_TRUE(recorder().isMusicPlaying());
    // The request for a missing track still ends the old one, so the music falls silent and the
    // previous track does not play on.
    audio()->playBackgroundMusic("missing/b.mp3");
    EXPECT_FALSE(recorder().isMusicPlaying());
}

TEST_F(AudioEngineTest, NamesAreFoundThroughTheSearchPathsByDefault) {
    testing_support::TempFolder root("AudioSearch");
    root.write("sound/se/sound10.mp3", "not decoded by the recorder");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Declared before the lookup is changed, and destroyed before root, so the global file lookup
    // is put back while the temporary folder still exists.
    testing_support::ScopedFileLookup restoreLookup;
    files->setResourceRoot(root.path());
    // The only search path is one that does not hold the sound, so finding it shows that the
    // resource root itself is searched too.
    files->setSearchPaths({"fonts"});
    // Starts again to get rid of the resolver from SetUp, which would have found sound11 as well.
    AudioEngine::startSilent();
    EXPECT_NE(audio()->playEffect("sound/se/sound10.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio()->playEffect("sound/se/sound11.mp3"), AudioEngine::kInvalidId);
    // A missing effect is still recorded and uses up a number, here #2 after the first effect's
    // #1, although the caller gets kInvalidId.
    EXPECT_EQ(recorder().lines().back(), "effect.play #2 sound/se/sound11.mp3 once missing");
}

TEST_F(AudioEngineTest, StoppingTheInvalidIdAsksNothing) {
    audio()->stopEffect(AudioEngine::kInvalidId);
    // The engine drops the call before it reaches the backend, so no request is recorded.
    EXPECT_TRUE(recorder().requests().empty());
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float asked;
        float kept;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // NaN has a row of its own because comparisons with it are false, so a clamp made of plain
    // comparisons could let it through; it has to become 0. The infinities go to the nearer end of
    // the range.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {-0.1f, 0.0f},
                          {1.5f, 1.0f}, {nan, 0.0f},  {inf, 1.0f}, {-inf, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        audio()->setBackgroundMusicVolume(c.asked);
        audio()->setEffectsVolume(c.asked);
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(audio()->getEffectsVolume(), c.kept);
        // Read from the recorder as well, so the clamped value and not the asked one must have
        // been passed on.
        EXPECT_EQ(recorder().musicVolume(), c.kept);
        EXPECT_EQ(recorder().effectsVolume(), c.kept);
    }
}

TEST_F(AudioEngineTest, PanAndGainReachTheBackendClamped) {
    struct Case {
        float pan, gain;
        float keptPan, keptGain;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Pan is kept within -1 to 1 and gain within 0 to 1, so (-2, 2) arrives as (-1, 1). NaN
    // becomes 0 for both, which is the centre for pan and silence for gain.
    const Case cases[] = {{0.0f, 1.0f, 0.0f, 1.0f},   {-2.0f, 2.0f, -1.0f, 1.0f},
                          {2.0f, -1.0f, 1.0f, 0.0f},  {nan, nan, 0.0f, 0.0f},
                          {0.25f, 0.5f, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        // Without this, requests()[0] would still be the request of the first case.
        recorder().clear();
        audio()->playEffect("sound/se/sound10.mp3", false, 1.0f, c.pan, c.gain);
        ASSERT_EQ(recorder().requests().size(), 1u);
        EXPECT_EQ(recorder().requests()[0].pan, c.keptPan);
        EXPECT_EQ(recorder().requests()[0].gain, c.keptGain);
    }
}

TEST_F(AudioEngineTest, RecorderStateFollowsTheRequests) {
    audio()->playBackgroundMusic("sound/bgm/sound02.mp3");
    EXPECT_EQ(recorder().currentMusic(), "sound/bgm/sound02.mp3");
    audio()->pauseBackgroundMusic();
    EXPECT_TRUE(recorder().isMusicPaused());
    // Paused music does not count as playing, so the two flags are never both true here.
    EXPECT_FALSE(recorder().isMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(recorder().isMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(recorder().isMusicPlaying());
    // Stopping must leave no pause behind.
    EXPECT_FALSE(recorder().isMusicPaused());
}

TEST_F(AudioEngineTest, ALongRunKeepsOnlyTheNewestRequests) {
    // Ten more than the recorder's limit, so it has to discard some of its oldest requests.
    const std::size_t total = AudioRecordingBackend::kMaxRequests + 10;
    for (std::size_t i = 0; i < total; ++i) {
        audio()->setEffectsVolume(static_cast<float>(i % 2));
    }
    audio()->setBackgroundMusicVolume(0.5f);
    EXPECT_LE(recorder().requests().size(), AudioRecordingBackend::kMaxRequests);
    // The size may lie anywhere above half the limit and up to it, which leaves the recorder free
    // to drop old requests in blocks instead of one by one.
    EXPECT_GT(recorder().requests().size(), AudioRecordingBackend::kMaxRequests / 2);
    EXPECT_EQ(recorder().lines().back(), "music.volume 0.5");
}

// The device backend, on SDL's dummy sound driver (no speakers needed).
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after the setenv below.
        oldDriver_ = driver ? driver : "";
        // Kept apart from the text, since a variable that was unset has to be unset again and not
        // set to an empty value.
        hadDriver_ = driver != nullptr;
        // Has to be in place before startWithDevice(), which each test calls itself, because SDL
        // picks its driver when audio is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        // Closes the device before the environment changes back, and before dir_ goes, as fixture
        // members are destroyed after TearDown.
        AudioEngine::end();
        if (hadDriver_) {
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        Log::clearCaptured();
        Log::toStderr();
    }

    // A short mono 16-bit silent WAV: the mixer decodes it without an MP3 decoder.
    std::string writeWav(const std::string& name) {
        // 800 samples at 8000 a second last 0.1 s and take 1600 bytes, 2 for each sample.
        const std::uint32_t samples = 800, rate = 8000;
        const std::uint32_t dataBytes = samples * 2;
        std::vector<unsigned char> bytes;
        // Copies exactly four characters, so each tag must have four; hence the space in "fmt ".
        auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
        // WAV numbers are little-endian whatever the machine: 1600 (0x640) is written as 40 06 00
        // 00.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) {
            bytes.push_back(static_cast<unsigned char>(v));
            bytes.push_back(static_cast<unsigned char>(v >> 8));
        };
        text("RIFF");
        // The size of all that follows this field: 36 more header bytes and the samples, 1636
        // here.
        u32(36 + dataBytes);
        text("WAVE");
        text("fmt ");
        // The length of the format block below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        // Bytes per second, which is the rate times 2 bytes for a mono 16-bit sample.
        u32(rate * 2);
        u16(2);
        u16(16);
        text("data");
        u32(dataBytes);
        // Zero samples are silence.
        bytes.resize(bytes.size() + dataBytes, 0);
        return writeFile(name, bytes);
    }

    // Silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz): header, then zero side
    // information and data, which decodes to silence.
    std::string writeMp3(const std::string& name) {
        // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without padding. A decoder looks
        // for the next header at this distance, so size and header bytes must change together.
        constexpr std::size_t kFrameBytes = 417;
        constexpr int kFrames = 20;
        std::vector<unsigned char> bytes(kFrameBytes * kFrames, 0);
        for (std::size_t at = 0; at < bytes.size(); at += kFrameBytes) {
            // Only three of the four header bytes are set; the fourth stays 0 from the buffer's
            // fill.
            bytes[at] = 0xFF;
            bytes[at + 1] = 0xFB;
            bytes[at + 2] = 0x90;
        }
        return writeFile(name, bytes);
    }

    std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
        dir_.write(name, std::string(bytes.begin(), bytes.end()));
        return dir_ / name;
    }

    // The tests call this after startWithDevice(), so the resolver is set on the engine that is
    // then in use. It looks at the disk on each request, so files may be written afterwards.
    void useDir() {
        // Captured by value, so the resolver held by the engine does not refer to the fixture.
        const std::string dir = dir_.path();
        AudioEngine::getInstance()->setPathResolver([dir](const std::string& name) {
            const fs::path path = fs::path(dir) / name;
            return fs::exists(path) ? path.string() : std::string();
        });
    }

    testing_support::TempFolder dir_{"AudioDevice"};
    std::string oldDriver_;
    bool hadDriver_ = false;
};

TEST_F(AudioDeviceTest, DeviceBackendPlaysDecodableFilesAndRefusesTheRest) {
    ASSERT_TRUE(AudioEngine::startWithDevice());
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->recording(), nullptr);
    useDir();
    writeWav("ok.wav");
    // The file exists but is no sound, so it fails in decoding and not in the lookup.
    writeFile("garbage.mp3", std::vector<unsigned char>(300, 0x5a));

    // Looped, so it cannot have ended by itself before stopEffect() is called.
    const unsigned first = audio->playEffect("ok.wav", true);
    const unsigned second = audio->playEffect("ok.wav", false, 1.0f, 0.5f, 0.5f);
    EXPECT_NE(first, AudioEngine::kInvalidId);
    EXPECT_NE(second, AudioEngine::kInvalidId);
    EXPECT_NE(first, second);
    audio->stopEffect(first);
    audio->setEffectsVolume(0.5f);
    audio->stopAllEffects();
    audio->playBackgroundMusic("ok.wav");
    audio->setBackgroundMusicVolume(0.25f);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic("ok.wav");
    audio->stopBackgroundMusic(true);
    // Checked before the bad files are tried, so a failure in any of the calls above that was
    // logged shows up here.
    EXPECT_TRUE(Log::captured().empty());

    EXPECT_EQ(audio->playEffect("garbage.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio->playEffect("garbage.mp3"), AudioEngine::kInvalidId);
    EXPECT_EQ(audio->playEffect("absent.mp3"), AudioEngine::kInvalidId);
    audio->playBackgroundMusic("absent.mp3");
    // Four refusals, two lines: one for each file. The missing file was asked for once as an
    // effect and once as music, and both share a line.
    ASSERT_EQ(Log::captured().size(), 2u);
    EXPECT_NE(Log::captured()[0].find("\"garbage.mp3\""), std::string::npos);
    EXPECT_NE(Log::captured()[1].find("\"absent.mp3\""), std::string::npos);
}

TEST_F(AudioDeviceTest, Mp3FilesPlayAsMusicAndAsEffects) {
    ASSERT_TRUE(AudioEngine::startWithDevice());
    useDir();
    writeMp3("sound/bgm/sound01.mp3");
    writeMp3("sound/se/sound10.mp3");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("sound/bgm/sound01.mp3");
    EXPECT_NE(audio->playEffect("sound/se/sound10.mp3"), AudioEngine::kInvalidId);
    // playBackgroundMusic() has no result checked here, so a music file that fails to decode shows
    // only as a log line. Music and effects are loaded by different SDL_mixer calls, so both are
    // tried.
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(AudioDeviceTest, StoppingAnEndedEffectLeavesItsChannelsNextSoundAlone) {
    ASSERT_TRUE(AudioEngine::startWithDevice());
    useDir();
    writeWav("short.wav");  // 0.1 s
    AudioEngine* audio = AudioEngine::getInstance();
    const unsigned ended = audio->playEffect("short.wav");
    ASSERT_NE(ended, AudioEngine::kInvalidId);
    // Mix_Playing(-1) counts the busy channels. The effect lasts 0.1 s; the wait gives up after
    // 200 * 10 ms, about 2 s, so a stuck effect fails the ASSERT below instead of hanging.
    for (int i = 0; i < 200 && Mix_Playing(-1) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Mix_Playing(-1), 0) << "the short effect should have ended";
    // Looped, so that only stopEffect() can bring the count back to 0.
    const unsigned playing = audio->playEffect("short.wav", true);
    ASSERT_EQ(Mix_Playing(-1), 1);
    // The old id must not be treated as a channel number: the sound it named has ended, and its
    // channel may now belong to the new one.
    audio->stopEffect(ended);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a stale id stopped the sound now on its channel";
    audio->stopEffect(playing);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioDeviceTest, ManyOverlappingEffectsGetChannels) {
    ASSERT_TRUE(AudioEngine::startWithDevice());
    useDir();
    writeWav("loop.wav");
    // The sounds loop, so none frees its channel for a later one. 40 is well above the 8 channels
    // SDL_mixer provides by default.
    for (int i = 0; i < 40; ++i) {
        EXPECT_NE(AudioEngine::getInstance()->playEffect("loop.wav", true), AudioEngine::kInvalidId)
            << "effect " << i;
    }
}

TEST_F(AudioDeviceTest, NoDeviceFallsBackToTheRecorderWithOneLogLine) {
    // Replaces the dummy driver from SetUp; TearDown still puts back the value saved before either
    // change.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioEngine::startWithDevice());
    // A failed start leaves a usable engine on the recorder, so callers can go on playing sounds
    // without checking the result.
    EXPECT_NE(AudioEngine::getInstance()->recording(), nullptr);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("no sound device"), std::string::npos);
}

}  // namespace
