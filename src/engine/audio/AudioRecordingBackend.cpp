/*
 * Turns each backend call into an AudioRequest, appends it to a bounded list and keeps a small
 * model of what would be playing. A play is recorded before its outcome is decided, so failed ones
 * are listed too, and it succeeds exactly when its resolved path is not empty. describe turns one
 * request into text, and lines does so for the whole list.
 */
#include "engine/audio/AudioRecordingBackend.h"

#include <cstdio>

#include "engine/base/JoinText.h"

namespace engine {

namespace {
std::string number(float value) {
    char text[32];
    // %g rounds to six significant digits and drops trailing zeros, so 0.7f reads "0.7" and 1.0f
    // reads "1", which keeps expected lines simple.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

AudioRequest request(AudioRequest::Kind kind) {
    AudioRequest r;
    r.kind = kind;
    return r;
}

AudioPlayResult playableWhenFound(const std::string& fullPath) {
    if (fullPath.empty()) return {false, "file not found"};
    return {true, {}};
}
}  // namespace

std::string describe(const AudioRequest& r) {
    // The kind's value is the index into the name table, so enum and table must keep the same
    // order; the static_assert compares only their lengths.
    std::string line(kAudioRequestKindNames[static_cast<std::size_t>(r.kind)]);
    using Kind = AudioRequest::Kind;
    switch (r.kind) {
        case Kind::PlayMusic:
            appendText(line, {" ", r.file, r.loop ? " loop" : " once"});
            if (!r.found) line += " missing";
            break;
        case Kind::StopMusic:
            if (r.releaseData) line += " release";
            break;
        case Kind::MusicVolume:
        case Kind::EffectsVolume:
            appendText(line, {" ", number(r.volume)});
            break;
        case Kind::PlayEffect:
            appendText(line, {" #", std::to_string(r.id), " ", r.file, r.loop ? " loop" : " once"});
            // The three values appear together or not at all: a pan of 0.5 alone adds " pitch=1
            // pan=0.5 gain=1".
            if (r.pitch != 1.0f || r.pan != 0.0f || r.gain != 1.0f)
                appendText(line, {" pitch=", number(r.pitch), " pan=", number(r.pan), " gain=", number(r.gain)});
            if (!r.found) line += " missing";
            break;
        case Kind::StopEffect:
            appendText(line, {" #", std::to_string(r.id)});
            break;
        case Kind::PauseMusic:
        case Kind::ResumeMusic:
        case Kind::StopAllEffects:
            break;
    }
    return line;
}

AudioPlayResult AudioRecordingBackend::playMusic(const std::string& name,
                                                 const std::string& fullPath, bool loop) {
    AudioRequest r = request(AudioRequest::Kind::PlayMusic);
    r.file = name;
    r.found = !fullPath.empty();
    r.loop = loop;
    record(r);
    AudioPlayResult result = playableWhenFound(fullPath);
    // A new track replaces the old one even when it cannot be played.
    musicPlaying_ = result.ok;
    musicPaused_ = false;
    // A failed play empties the name, so the previous track is not reported as current.
    currentMusic_ = result.ok ? name : std::string();
    return result;
}

void AudioRecordingBackend::stopMusic(bool releaseData) {
    AudioRequest r = request(AudioRequest::Kind::StopMusic);
    r.releaseData = releaseData;
    record(r);
    // currentMusic_ keeps its name through a stop, so ask isMusicPlaying whether anything sounds.
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioRecordingBackend::pauseMusic() {
    record(request(AudioRequest::Kind::PauseMusic));
    // With no track playing, a pause is recorded but changes no state.
    if (musicPlaying_) musicPaused_ = true;
}

void AudioRecordingBackend::resumeMusic() {
    record(request(AudioRequest::Kind::ResumeMusic));
    musicPaused_ = false;
}

void AudioRecordingBackend::setMusicVolume(float volume) {
    AudioRequest r = request(AudioRequest::Kind::MusicVolume);
    r.volume = volume;
    record(r);
    musicVolume_ = volume;
}

AudioPlayResult AudioRecordingBackend::playEffect(unsigned id, const std::string& name,
                                                  const std::string& fullPath, bool loop,
                                                  float pitch, float pan, float gain) {
    AudioRequest r = request(AudioRequest::Kind::PlayEffect);
    r.file = name;
    r.found = !fullPath.empty();
    r.loop = loop;
    r.id = id;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    record(r);
    AudioPlayResult result = playableWhenFound(fullPath);
    // Only a found file becomes active, although the request and its id are listed either way.
    if (result.ok) activeEffects_.insert(id);
    return result;
}

void AudioRecordingBackend::stopEffect(unsigned id) {
    AudioRequest r = request(AudioRequest::Kind::StopEffect);
    r.id = id;
    record(r);
    // An unknown id, or one stopped before, erases nothing; the request is still listed.
    activeEffects_.erase(id);
}

void AudioRecordingBackend::stopAllEffects() {
    record(request(AudioRequest::Kind::StopAllEffects));
    activeEffects_.clear();
}

void AudioRecordingBackend::setEffectsVolume(float volume) {
    AudioRequest r = request(AudioRequest::Kind::EffectsVolume);
    r.volume = volume;
    record(r);
    effectsVolume_ = volume;
}

// When 65536 requests are held, the oldest 32768 go before the new one is added, leaving 32769.
// Dropping half at once makes the costly shift rare instead of repeating it for each request. The
// argument must not refer to an element of requests_, since the erase would move or destroy it;
// callers pass their own objects. References taken from requests() may likewise end with the next
// call.
void AudioRecordingBackend::record(const AudioRequest& request) {
    if (requests_.size() >= kMaxRequests) {
        requests_.erase(requests_.begin(), requests_.begin() + kMaxRequests / 2);
    }
    requests_.push_back(request);
}

std::vector<std::string> AudioRecordingBackend::lines() const {
    std::vector<std::string> out;
    out.reserve(requests_.size());
    for (const auto& r : requests_) out.push_back(describe(r));
    return out;
}

}  // namespace engine
