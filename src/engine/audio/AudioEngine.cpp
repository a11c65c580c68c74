/*
 * Keeps one process-wide engine that turns the game's sound requests into calls on a single
 * backend. A play request has its name resolved and its levels clamped where a range applies, and
 * a failed result becomes one warning per name. The volumes are stored here as well as sent on, so
 * that useBackend can hand them to a new backend. Both start-up functions destroy the engine
 * first, so a pointer from an earlier getInstance must not be used after them.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/AudioMixerBackend.h"
#include "engine/audio/AudioRecordingBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

float clampVolume(float volume) {
    // NaN reads as silence rather than reaching the mixer.
    if (!(volume > 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}

float clampPan(float pan) {
    // The negated test lets NaN in together with values below -1, and the inner comparison tells
    // them apart: -3 becomes -1, NaN becomes 0.
    if (!(pan >= -1.0f)) return pan < -1.0f ? -1.0f : 0.0f;  // NaN: centre
    return std::min(pan, 1.0f);
}
}  // namespace

AudioEngine::AudioEngine() {
    auto recorder = std::make_unique<AudioRecordingBackend>();
    // Taken before the move below empties the unique_ptr; recording_ needs the concrete type.
    AudioRecordingBackend* raw = recorder.get();
    useBackend(std::move(recorder), raw);
}

AudioEngine* AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new AudioEngine());
    return slot.get();
}

void AudioEngine::startSilent() {
    end();
    getInstance();
}

bool AudioEngine::startWithDevice() {
    end();
    // The new engine already has its recorder, so a failed open below can simply return.
    AudioEngine* engine = getInstance();
    std::string error;
    std::unique_ptr<AudioMixerBackend> mixer = AudioMixerBackend::open(error);
    if (!mixer) {
        MK_WARN("audio: no sound device (%s); sounds are only recorded", error.c_str());
        return false;
    }
    engine->useBackend(std::move(mixer), nullptr);
    return true;
}

void AudioEngine::end() { instanceSlot().reset(); }

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend,
                             AudioRecordingBackend* recording) {
    // This destroys the previous backend, so recording_ has to change in the same step or it would
    // point at a dead recorder.
    backend_ = std::move(backend);
    recording_ = recording;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    // The two volume calls above were recorded as requests; clearing gives a list that starts with
    // the game's own, while the recorder keeps the volumes.
    if (recording_) recording_->clear();
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> resolver) {
    resolver_ = std::move(resolver);
}

std::string AudioEngine::resolve(const std::string& file) const {
    if (file.empty()) return {};
    if (resolver_) return resolver_(file);
    return FileUtils::getInstance()->fullPathForFilename(file);
}

void AudioEngine::warnOnce(const std::string& file, const std::string& error) {
    // The name alone is the key, so a later failure of the same file for another reason stays
    // unlogged.
    if (!warned_.insert(file).second) return;
    MK_WARN("audio: cannot play \"%s\": %s", file.c_str(), error.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioPlayResult result = backend_->playMusic(file, resolve(file), loop);
    if (!result.ok) warnOnce(file, result.error);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { backend_->stopMusic(releaseData); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    const unsigned id = nextId_;
    // A failed play uses up its id too. After the largest unsigned value the count goes on at 1,
    // because 0 is kInvalidId.
    nextId_ = nextId_ == ~0u ? 1 : nextId_ + 1;
    AudioPlayResult result = backend_->playEffect(id, file, resolve(file), loop, pitch,
                                                  clampPan(pan), clampVolume(gain));
    if (!result.ok) {
        warnOnce(file, result.error);
        return kInvalidId;
    }
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    // The result of a failed playEffect can be passed back here unchecked; it never reaches the
    // backend.
    if (id != kInvalidId) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
