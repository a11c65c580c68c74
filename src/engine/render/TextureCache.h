#pragma once
// Pictures loaded from PNG and JPEG files (PictureDecode), kept by full path so
// that every sprite showing the same file shares one texture.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/PicturePreloader.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The cached texture for the file, loading it on first use. A file that is
    /// missing or cannot be decoded gives nullptr and one log line naming it.
    /// A file being preloaded is taken from the preload (waiting for its decode
    /// if need be, at most PicturePreloader::kWaitLimitMs), never decoded twice.
    Texture2D* addImage(const std::string& file);
    /// Starts decoding the file on the worker thread, for an addImage to come.
    /// Nothing happens for a cached, already preloading, missing or unreadable
    /// file, nor while PicturePreloader::kMaxPending preloads wait to be claimed.
    /// A failed decode is logged when addImage claims it, as a direct load logs it.
    void preload(const std::string& file);
    /// A preload of the file (name or full path) is queued, decoding or waiting to be claimed.
    bool isPreloading(const std::string& file) const;
    /// A preload of the file is decoded and waits to be claimed.
    bool isPreloadReady(const std::string& file) const;
    std::size_t getPreloadCount() const { return preloader_.pendingCount(); }
    /// Waits until every preload is decoded, at most `limitMs`; true when it is.
    bool waitForPreloads(double limitMs) const { return preloader_.waitUntilDecoded(limitMs); }
    /// Drops every preload and joins the worker (tests, shutdown); preload starts it again.
    /// A worker stuck in a decode past PicturePreloader::kWaitLimitMs is left behind, with a log line.
    void stopPreloading();
    /// The cached texture for a file name or full path, without loading.
    Texture2D* getTextureForKey(const std::string& file) const;
    /// Drops the cache's reference; sprites that show it keep it alive.
    void removeTexture(Texture2D* texture);
    /// These also drop the matching preloads, so a purged picture is decoded afresh.
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    /// Drops textures nobody else holds.
    void removeUnusedTextures();
    /// Pictures that only the cache holds, beyond `budgetBytes` of pixels in all, leave it,
    /// the least recently asked for first: a story's many pictures are not all kept.
    void trimUnusedTextures(std::size_t budgetBytes);
    std::size_t getTextureCount() const { return textures_.size(); }
    /// Pictures decoded since start (cache hits do not count), for callers
    /// that bound how many they decode in one frame. A preloaded picture counts
    /// once, when the preload is taken on, so the frame that claims it counts nothing.
    std::uint64_t getLoadCount() const { return loads_; }
    /// Pictures whose decode a caller of addImage did itself or waited for: what a
    /// frame spends on pictures (a preload decoded in time costs it nothing).
    std::uint64_t getBlockingLoadCount() const { return blockingLoads_; }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, std::uint64_t> lastAsked_;  // by full path: the ask counter then
    std::uint64_t asks_ = 0;
    std::uint64_t loads_ = 0;
    std::uint64_t blockingLoads_ = 0;
    // Last member: destroyed (its worker joined) before the textures go.
    PicturePreloader preloader_;
};

/// Decodes a picture file into pixels (nullptr with one log line naming the file).
SurfacePtr loadPicture(const std::string& file, const std::string& fullPath);

}  // namespace engine
