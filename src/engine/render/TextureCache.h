#pragma once
// Pictures loaded from PNG and JPEG files, kept by full path so that every
// sprite showing the same file shares one texture.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The cached texture for the file, loading it on first use. A file that is
    /// missing or cannot be decoded gives nullptr and one log line naming it.
    Texture2D* addImage(const std::string& file);
    /// The cached texture for a file name or full path, without loading.
    Texture2D* getTextureForKey(const std::string& file) const;
    /// Drops the cache's reference; sprites that show it keep it alive.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    /// Drops textures nobody else holds.
    void removeUnusedTextures();
    std::size_t getTextureCount() const { return textures_.size(); }
    /// Pictures decoded since start (cache hits do not count), for callers
    /// that bound how many they decode in one frame.
    std::uint64_t getLoadCount() const { return loads_; }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::uint64_t loads_ = 0;
};

/// Decodes a picture file into pixels (nullptr with one log line naming the file).
SurfacePtr loadPicture(const std::string& file, const std::string& fullPath);

}  // namespace engine
