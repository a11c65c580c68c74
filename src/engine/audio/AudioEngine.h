#pragma once
// The engine's sound: one music track and any number of one-shot effects with
// ids, each with its own volume. Names are found through the file utilities'
// search paths. A file that is missing or cannot be decoded plays nothing and
// is logged once. What actually makes the sound is a backend chosen at
// start-up: the device mixer in a window, a silent recorder when headless.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioRecordingBackend;

class AudioEngine {
public:
    /// Ids of effects that were played are never this.
    static constexpr unsigned kInvalidId = 0;

    /// Until a start-up function runs, the silent recorder answers: nothing
    /// ever opens a sound device by accident (tests, tools).
    static AudioEngine* getInstance();

    /// Headless runs: the silent recorder.
    static void startSilent();
    /// Window runs: the sound device; when it cannot be opened, the silent
    /// recorder with one log line. Returns whether the device is in use.
    static bool startWithDevice();
    /// Stops everything and closes the device (at exit; tests start afresh).
    static void end();

    /// The recorder when it is the backend in use, else nullptr.
    AudioRecordingBackend* recording() const { return recording_; }

    /// How names become paths; the default asks the file utilities. "" = missing.
    void setPathResolver(std::function<std::string(const std::string&)> resolver);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    /// releaseData false keeps the track decoded for a quick restart.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// 0..1; values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// Returns the effect's id, or kInvalidId when nothing plays. Pan -1 (left)
    /// .. 1 (right); gain scales the effects volume for this effect only.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    AudioEngine();
    void useBackend(std::unique_ptr<AudioBackend> backend, AudioRecordingBackend* recording);
    std::string resolve(const std::string& file) const;
    void warnOnce(const std::string& file, const std::string& error);

    std::unique_ptr<AudioBackend> backend_;
    AudioRecordingBackend* recording_ = nullptr;  // backend_ when it is the recorder
    std::function<std::string(const std::string&)> resolver_;
    std::set<std::string> warned_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
