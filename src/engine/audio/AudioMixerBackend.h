#pragma once
// The window's backend: SDL_mixer on the default sound device. Music is one
// streamed track; effects are decoded once per file and mixed on channels that
// grow on demand, each channel remembering which effect id it plays so that an
// id whose sound has ended (and whose channel was reused) stops nothing.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class AudioMixerBackend final : public AudioBackend {
public:
    /// Opens the sound device; nullptr (and the reason in `error`) when it cannot.
    static std::unique_ptr<AudioMixerBackend> open(std::string& error);
    ~AudioMixerBackend() override;
    AudioMixerBackend(const AudioMixerBackend&) = delete;
    AudioMixerBackend& operator=(const AudioMixerBackend&) = delete;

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

private:
    struct ChannelUse {
        unsigned id = 0;  // 0: nothing of ours
        float gain = 1.0f;
    };

    AudioMixerBackend() = default;
    int freeChannel();
    void applyChannelVolume(int channel);

    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, std::string> failedChunks_;  // path -> decoder error
    std::vector<ChannelUse> channels_;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
