#pragma once
// Decodes picture files on one worker thread ahead of the frame that shows them,
// so that frame only wraps the finished pixels in a texture. The texture cache
// owns it and is its only user, on the main thread; the worker touches no
// renderer, no file lookup and no log.
#include <SDL2/SDL_thread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

/// A decoded and converted picture, or the log line that says why there is none.
struct DecodedPicture {
    Texture2D::Pixels pixels;
    std::string failure;  // exactly the line a direct load logs; empty on success
};

/// Decodes a picture file's bytes; null with `failure` set to the log line when it cannot.
/// Safe on any thread once SDL_image is started.
SurfacePtr decodePictureBytes(const std::string& file, const std::string& fullPath,
                              const std::vector<unsigned char>& bytes, std::string& failure);
/// Decodes a picture file's bytes and prepares its pixels; safe on any thread
/// (SDL_image must have been started). `file` and `fullPath` name it in the failure line.
DecodedPicture decodePicture(const std::string& file, const std::string& fullPath,
                             const std::vector<unsigned char>& bytes);

class PicturePreloader {
public:
    /// Pictures queued, being decoded or decoded and not yet claimed; requests
    /// beyond it are refused (each held picture costs megabytes).
    static constexpr std::size_t kMaxPending = 8;

    PicturePreloader() = default;
    ~PicturePreloader() { stop(); }
    PicturePreloader(const PicturePreloader&) = delete;
    PicturePreloader& operator=(const PicturePreloader&) = delete;

    /// Queues the decode of a file's bytes under `key` (its full path). False when the
    /// key is already pending or kMaxPending pictures are.
    bool request(const std::string& key, const std::string& file, std::vector<unsigned char> bytes);
    bool contains(const std::string& key) const;
    /// The key's picture is decoded and waits to be claimed.
    bool isReady(const std::string& key) const;
    std::size_t pendingCount() const;
    /// Takes the key's picture: waits for a decode under way, decodes a still queued
    /// one on this thread. False when the key is not pending.
    bool claim(const std::string& key, DecodedPicture& out);
    /// Waits until no pending picture is queued or being decoded, at most `limitMs`;
    /// true when none is (tests and benchmarks that stand for the time between frames).
    bool waitUntilDecoded(double limitMs) const;
    /// Forgets the key's picture; one being decoded is thrown away when done.
    void drop(const std::string& key);
    void dropAll();
    /// Forgets everything and joins the worker (after the decode under way, if any).
    /// A later request starts a new one.
    void stop();

private:
    enum class State { Queued, Decoding, Ready };
    struct Job {
        std::uint64_t id = 0;
        State state = State::Queued;
        std::string file;
        std::vector<unsigned char> bytes;
        DecodedPicture result;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable workQueued_;
    mutable std::condition_variable jobDone_;
    std::unordered_map<std::string, Job> jobs_;
    std::deque<std::pair<std::string, std::uint64_t>> queue_;  // keys and ids in request order
    std::uint64_t nextId_ = 1;
    bool stopping_ = false;
    // An SDL thread rather than std::thread: SDL frees the per-thread error text
    // that SDL_image sets when such a thread ends.
    SDL_Thread* worker_ = nullptr;
};

}  // namespace engine
