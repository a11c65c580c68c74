#pragma once
// Decodes picture files on one worker thread ahead of the frame that shows them,
// so that frame only wraps the finished pixels in a texture. The texture cache
// owns it and is its only user, on the main thread; the worker touches no
// renderer, no file lookup and no log. The main thread never waits for the
// worker longer than a bound.
#include <SDL2/SDL_thread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/PictureDecode.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A decoded and converted picture, or the log line that says why there is none.
struct DecodedPicture {
    Texture2D::Pixels pixels;
    std::string failure;  // exactly the line a direct load logs; empty on success
};

/// Decodes a picture file's bytes and prepares its pixels; safe on any thread.
/// `file` and `fullPath` name it in the failure line.
DecodedPicture decodePicture(const std::string& file, const std::string& fullPath,
                             const std::vector<unsigned char>& bytes);

class PicturePreloader {
public:
    using Decoder = std::function<DecodedPicture(const std::string& file, const std::string& fullPath,
                                                 const std::vector<unsigned char>& bytes)>;
    /// Pictures queued, being decoded or decoded and not yet claimed; requests
    /// beyond it are refused (each held picture costs megabytes).
    static constexpr std::size_t kMaxPending = 8;
    /// The longest a claim waits for the decode under way, and stop for the worker
    /// to end. A 4096 x 4096 picture decodes in well under a second even under the
    /// sanitizers; a decode that takes longer is stuck, and the frame goes on without it.
    static constexpr double kWaitLimitMs = 2000;

    /// `decoder` and `waitLimitMs` are for tests that need a slow decode.
    explicit PicturePreloader(Decoder decoder = decodePicture, double waitLimitMs = kWaitLimitMs);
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
    /// Takes the key's picture: waits for a decode under way (at most the wait limit:
    /// then the picture is given up, its failure line says so), decodes a still queued
    /// one on this thread. False when the key is not pending.
    bool claim(const std::string& key, DecodedPicture& out);
    /// Waits until no pending picture is queued or being decoded, at most `limitMs`;
    /// true when none is (tests and benchmarks that stand for the time between frames).
    bool waitUntilDecoded(double limitMs) const;
    /// Forgets the key's picture; one being decoded is thrown away when done.
    void drop(const std::string& key);
    void dropAll();
    /// Forgets everything and joins the worker (after the decode under way, if any),
    /// waiting at most the wait limit: a worker still decoding then is left to end on
    /// its own, and false is returned. A later request starts a new one.
    bool stop();

private:
    enum class State { Queued, Decoding, Ready };
    struct Job {
        std::uint64_t id = 0;
        State state = State::Queued;
        std::string file;
        std::vector<unsigned char> bytes;
        DecodedPicture result;
    };
    // What the main thread and the worker share. The worker holds it too, so a
    // worker left behind by stop never touches a preloader that is gone.
    struct Shared {
        explicit Shared(Decoder d) : decoder(std::move(d)) {}
        const Decoder decoder;
        std::mutex mutex;
        std::condition_variable workQueued;
        std::condition_variable jobDone;
        std::condition_variable workerEnded;
        std::unordered_map<std::string, Job> jobs;
        std::deque<std::pair<std::string, std::uint64_t>> queue;  // keys and ids in request order
        std::uint64_t nextId = 1;
        bool stopping = false;
        bool ended = false;  // the worker has left its loop
    };
    static void run(Shared& shared);

    const double waitLimitMs_;
    std::shared_ptr<Shared> shared_;
    // An SDL thread rather than std::thread: SDL frees its per-thread error text
    // when such a thread ends, and can leave one to end on its own.
    SDL_Thread* worker_ = nullptr;
};

}  // namespace engine
