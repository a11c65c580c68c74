#pragma once
// What the audio engine asks of whatever makes the sound: a device mixer in a
// window, a silent recorder in headless runs and tests. Names arrive resolved:
// `name` is what the game asked for, `fullPath` where it was found ("" when not).
#include <string>

namespace engine {

struct AudioPlayResult {
    bool ok = false;
    std::string error;  // why nothing plays, for the one log line
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioPlayResult playMusic(const std::string& name, const std::string& fullPath,
                                      bool loop) = 0;
    /// releaseData false keeps the decoded track so that playing it again is cheap.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;

    /// `id` is chosen by the engine (never 0); the backend ties it to what it plays.
    virtual AudioPlayResult playEffect(unsigned id, const std::string& name,
                                       const std::string& fullPath, bool loop, float pitch,
                                       float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
