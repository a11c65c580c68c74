#pragma once
// The silent backend of headless runs: nothing is opened or decoded, every
// request is kept in order so that tests (and a curious developer) can see
// exactly what the game asked for. A file counts as playable when it was found.
#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioRequest {
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        EffectsVolume,
    };
    Kind kind = Kind::PlayMusic;
    std::string file;      // the name as asked (play requests)
    bool found = false;    // the name resolved to a file (play requests)
    bool loop = false;     // play requests
    bool releaseData = false;  // stop-music requests
    float volume = 0.0f;   // volume requests
    unsigned id = 0;       // effect requests
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;  // play-effect requests
};

inline constexpr std::array<std::string_view, 9> kAudioRequestKindNames = {
    "music.play", "music.stop", "music.pause", "music.resume", "music.volume",
    "effect.play", "effect.stop", "effect.stopAll", "effect.volume",
};
static_assert(kAudioRequestKindNames.size() ==
                  static_cast<std::size_t>(AudioRequest::Kind::EffectsVolume) + 1,
              "one name per request kind");

/// One short line per request, e.g. "music.play sound/bgm/sound01.mp3 loop" or
/// "music.volume 0.5"; handy in test expectations and failure messages.
std::string describe(const AudioRequest& request);

class AudioRecordingBackend final : public AudioBackend {
public:
    AudioPlayResult playMusic(const std::string& name, const std::string& fullPath,
                              bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

    AudioPlayResult playEffect(unsigned id, const std::string& name, const std::string& fullPath,
                               bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioRequest>& requests() const { return requests_; }
    /// The requests as describe() lines.
    std::vector<std::string> lines() const;
    void clear() { requests_.clear(); }

    /// What a listener would hear now.
    bool isMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    bool isMusicPaused() const { return musicPlaying_ && musicPaused_; }
    const std::string& currentMusic() const { return currentMusic_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    /// Effects started and not stopped (a recorder has no clock, so one-shots never end).
    const std::set<unsigned>& activeEffects() const { return activeEffects_; }

    /// A long headless run keeps at most this many requests: when full, the
    /// older half is dropped.
    static constexpr std::size_t kMaxRequests = 1u << 16;

private:
    void record(const AudioRequest& request);

    std::vector<AudioRequest> requests_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    std::string currentMusic_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::set<unsigned> activeEffects_;
};

}  // namespace engine
