#include "engine/render/PicturePreloader.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>

namespace engine {

SurfacePtr decodePictureBytes(const std::string& file, const std::string& fullPath,
                              const std::vector<unsigned char>& bytes, std::string& failure) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    // IMG_GetError is SDL's error text of this thread, so a worker reads its own.
    if (!decoded)
        failure = "texture: picture \"" + file + "\" cannot be decoded (" + fullPath + "): " + IMG_GetError();
    return decoded;
}

DecodedPicture decodePicture(const std::string& file, const std::string& fullPath,
                             const std::vector<unsigned char>& bytes) {
    DecodedPicture out;
    SurfacePtr decoded = decodePictureBytes(file, fullPath, bytes, out.failure);
    if (!decoded) return out;
    out.pixels = Texture2D::preparePixels(std::move(decoded));
    out.failure = out.pixels.failure;
    return out;
}

bool PicturePreloader::request(const std::string& key, const std::string& file, std::vector<unsigned char> bytes) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= kMaxPending || jobs_.count(key) != 0) return false;
        Job& job = jobs_[key];
        job.id = nextId_++;
        job.file = file;
        job.bytes = std::move(bytes);
        queue_.emplace_back(key, job.id);
        stopping_ = false;
    }
    if (!worker_) {
        worker_ = SDL_CreateThread(
            [](void* self) {
                static_cast<PicturePreloader*>(self)->run();
                return 0;
            },
            "picture preload", this);
        if (!worker_) {
            // No thread: the request stays queued and its claim decodes it on the main thread.
            return true;
        }
    }
    workQueued_.notify_one();
    return true;
}

bool PicturePreloader::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return jobs_.count(key) != 0;
}

bool PicturePreloader::isReady(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(key);
    return it != jobs_.end() && it->second.state == State::Ready;
}

std::size_t PicturePreloader::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool PicturePreloader::claim(const std::string& key, DecodedPicture& out) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return false;
    if (it->second.state == State::Queued) {
        // Not started: decoding it here is no slower than waiting behind the others.
        Job job = std::move(it->second);
        jobs_.erase(it);
        lock.unlock();
        out = decodePicture(job.file, key, job.bytes);
        return true;
    }
    // Only this thread erases jobs, so the entry stays while the worker finishes it.
    jobDone_.wait(lock, [&] { return it->second.state == State::Ready; });
    out = std::move(it->second.result);
    jobs_.erase(it);
    return true;
}

void PicturePreloader::drop(const std::string& key) {
    DecodedPicture discarded;  // freed outside the lock
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;
    discarded = std::move(it->second.result);
    jobs_.erase(it);  // a queued entry's id no longer matches; the worker skips it
}

void PicturePreloader::dropAll() {
    std::unordered_map<std::string, Job> discarded;
    std::lock_guard lock(mutex_);
    discarded.swap(jobs_);
    queue_.clear();
}

bool PicturePreloader::waitUntilDecoded(double limitMs) const {
    std::unique_lock lock(mutex_);
    return jobDone_.wait_for(lock, std::chrono::duration<double, std::milli>(limitMs), [&] {
        return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job.second.state == State::Ready; });
    });
}

void PicturePreloader::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        queue_.clear();
    }
    workQueued_.notify_all();
    if (worker_) SDL_WaitThread(worker_, nullptr);
    worker_ = nullptr;
}

void PicturePreloader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workQueued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto [key, id] = std::move(queue_.front());
        queue_.pop_front();
        auto it = jobs_.find(key);
        if (it == jobs_.end() || it->second.id != id || it->second.state != State::Queued) continue;
        it->second.state = State::Decoding;
        const std::string file = it->second.file;
        const std::vector<unsigned char> bytes = std::move(it->second.bytes);
        lock.unlock();
        DecodedPicture result = decodePicture(file, key, bytes);
        lock.lock();
        // Dropped meanwhile (and perhaps requested again): the result is stale.
        it = jobs_.find(key);
        if (it != jobs_.end() && it->second.id == id) {
            it->second.result = std::move(result);
            it->second.state = State::Ready;
            jobDone_.notify_all();
        }
    }
}

}  // namespace engine
