#include "engine/render/PicturePreloader.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

std::chrono::duration<double, std::milli> milliseconds(double ms) { return std::chrono::duration<double, std::milli>(ms); }

// SDL keeps one pixel-format object per format, shared by every surface of it, made by the
// first thread that asks and freed with the last surface, behind a lock of its own that the
// thread sanitizer cannot see into. The formats decoded pictures use are made here, on the main
// thread, before any worker starts, and kept, so the worker never makes or frees one.
void keepPictureFormats() {
    static const bool kept = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888) && SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
    (void)kept;
}

}  // namespace

DecodedPicture decodePicture(const std::string& file, const std::string& fullPath,
                             const std::vector<unsigned char>& bytes) {
    DecodedPicture out;
    SurfacePtr decoded = decodePictureBytes(file, fullPath, bytes, out.failure);
    if (!decoded) return out;
    out.pixels = Texture2D::preparePixels(std::move(decoded));
    out.failure = out.pixels.failure;
    return out;
}

PicturePreloader::PicturePreloader(Decoder decoder, double waitLimitMs)
    : waitLimitMs_(waitLimitMs), shared_(std::make_shared<Shared>(std::move(decoder))) {}

bool PicturePreloader::request(const std::string& key, const std::string& file, std::vector<unsigned char> bytes) {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (s.jobs.size() >= kMaxPending || s.jobs.count(key) != 0) return false;
        Job& job = s.jobs[key];
        job.id = s.nextId++;
        job.file = file;
        job.bytes = std::move(bytes);
        s.queue.emplace_back(key, job.id);
    }
    if (!worker_) {
        keepPictureFormats();
        auto* held = new std::shared_ptr<Shared>(shared_);
        worker_ = SDL_CreateThread(
            [](void* data) {
                const std::unique_ptr<std::shared_ptr<Shared>> shared(static_cast<std::shared_ptr<Shared>*>(data));
                run(**shared);
                return 0;
            },
            "picture preload", held);
        if (!worker_) {
            // No thread: the request stays queued and its claim decodes it on the main thread.
            delete held;
            return true;
        }
    }
    s.workQueued.notify_one();
    return true;
}

bool PicturePreloader::contains(const std::string& key) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->jobs.count(key) != 0;
}

bool PicturePreloader::isReady(const std::string& key) const {
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->jobs.find(key);
    return it != shared_->jobs.end() && it->second.state == State::Ready;
}

std::size_t PicturePreloader::pendingCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->jobs.size();
}

bool PicturePreloader::claim(const std::string& key, DecodedPicture& out) {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    auto it = s.jobs.find(key);
    if (it == s.jobs.end()) return false;
    if (it->second.state == State::Queued) {
        // Not started: decoding it here is no slower than waiting behind the others.
        Job job = std::move(it->second);
        s.jobs.erase(it);
        lock.unlock();
        out = s.decoder(job.file, key, job.bytes);
        return true;
    }
    // Only this thread erases jobs, so the entry stays while the worker finishes it.
    if (!s.jobDone.wait_for(lock, milliseconds(waitLimitMs_), [&] { return it->second.state == State::Ready; })) {
        // Given up: the worker's result finds no job of its id when it comes and is thrown away.
        out = DecodedPicture{};
        out.failure = "texture: picture \"" + it->second.file + "\" is not decoded after " +
                      std::to_string(static_cast<long long>(waitLimitMs_)) + " ms (" + key +
                      "); the frame goes on without it";
        s.jobs.erase(it);
        return true;
    }
    out = std::move(it->second.result);
    s.jobs.erase(it);
    return true;
}

void PicturePreloader::drop(const std::string& key) {
    DecodedPicture discarded;  // freed outside the lock
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->jobs.find(key);
    if (it == shared_->jobs.end()) return;
    discarded = std::move(it->second.result);
    shared_->jobs.erase(it);  // a queued entry's id no longer matches; the worker skips it
}

void PicturePreloader::dropAll() {
    std::unordered_map<std::string, Job> discarded;
    std::lock_guard lock(shared_->mutex);
    discarded.swap(shared_->jobs);
    shared_->queue.clear();
}

bool PicturePreloader::waitUntilDecoded(double limitMs) const {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    return s.jobDone.wait_for(lock, milliseconds(limitMs), [&] {
        return std::all_of(s.jobs.begin(), s.jobs.end(), [](const auto& job) { return job.second.state == State::Ready; });
    });
}

bool PicturePreloader::stop() {
    std::unordered_map<std::string, Job> discarded;
    bool ended = true;
    {
        Shared& s = *shared_;
        std::unique_lock lock(s.mutex);
        s.stopping = true;
        discarded.swap(s.jobs);
        s.queue.clear();
        s.workQueued.notify_all();
        if (worker_) ended = s.workerEnded.wait_for(lock, milliseconds(waitLimitMs_), [&] { return s.ended; });
    }
    if (worker_) {
        if (ended)
            SDL_WaitThread(worker_, nullptr);
        else
            SDL_DetachThread(worker_);  // it holds its own share of the state and ends after its decode
        worker_ = nullptr;
    }
    // A fresh state for the next worker; a worker left behind keeps the old one.
    Decoder decoder = shared_->decoder;
    shared_ = std::make_shared<Shared>(std::move(decoder));
    return ended;
}

void PicturePreloader::run(Shared& s) {
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.workQueued.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        if (s.stopping) break;
        auto [key, id] = std::move(s.queue.front());
        s.queue.pop_front();
        auto it = s.jobs.find(key);
        if (it == s.jobs.end() || it->second.id != id || it->second.state != State::Queued) continue;
        it->second.state = State::Decoding;
        const std::string file = it->second.file;
        const std::vector<unsigned char> bytes = std::move(it->second.bytes);
        lock.unlock();
        DecodedPicture result = s.decoder(file, key, bytes);
        lock.lock();
        // Dropped meanwhile (and perhaps requested again): the result is stale.
        it = s.jobs.find(key);
        if (it != s.jobs.end() && it->second.id == id) {
            it->second.result = std::move(result);
            it->second.state = State::Ready;
            s.jobDone.notify_all();
        }
    }
    s.ended = true;
    s.workerEnded.notify_all();
}

}  // namespace engine
