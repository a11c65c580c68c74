/*
 * Resolves picture names to full paths and hands out one shared texture for each path. addImage
 * looks first in textures_, then claims a preload of the same path, and only then reads and
 * decodes the file itself. Preloads reach the map only through that claim, so getTextureForKey
 * does not find a picture that is merely decoded. The removal methods therefore drop preloads as
 * well as textures when they work by file name or clear everything.
 */
#include "engine/render/TextureCache.h"

#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/PictureDecode.h"

namespace engine {

SurfacePtr loadPicture(const std::string& file, const std::string& fullPath) {
    if (fullPath.empty()) {
        MK_WARN("texture: picture \"%s\" not found", file.c_str());
        return nullptr;
    }
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.empty()) {
        MK_WARN("texture: picture \"%s\" cannot be read (%s)", file.c_str(), fullPath.c_str());
        return nullptr;
    }
    std::string failure;
    SurfacePtr decoded = decodePictureBytes(file, fullPath, bytes, failure);
    if (!decoded) MK_WARN("%s", failure.c_str());
    return decoded;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (!full.empty()) {
        if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
        // Read before claim, which may wait for the decode: afterwards a preload that was ready in
        // time would look like one that held up the caller. A preload claimed while still decoding
        // adds 1 to blockingLoads_, a ready one adds 0.
        const bool waited = preloader_.contains(full) && !preloader_.isReady(full);
        if (DecodedPicture picture; preloader_.claim(full, picture)) {
            if (waited) ++blockingLoads_;
            // Counted when the preload was taken on; logged now, as a direct load logs.
            if (!picture.failure.empty()) MK_WARN("%s", picture.failure.c_str());
            Texture2D* texture = Texture2D::createWithPixels(std::move(picture.pixels));
            // loads_ stays as it is here because preload already counted this picture. A null
            // texture is not stored, so the map holds no null entries from this path.
            if (texture) textures_.emplace(full, texture);
            return texture;
        }
    }
    Texture2D* texture = Texture2D::createWithSurface(loadPicture(file, full));
    if (!texture) return nullptr;
    // A direct load adds 1 to both counters, and only after it succeeded.
    ++loads_;
    ++blockingLoads_;
    textures_.emplace(full, texture);
    return texture;
}

void TextureCache::preload(const std::string& file) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // A missing or unreadable file is left to addImage, which logs it.
    if (full.empty() || textures_.count(full) != 0 || preloader_.contains(full)) return;
    // Checked before the file is read, so a full queue costs no file access.
    if (preloader_.pendingCount() >= PicturePreloader::kMaxPending) return;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(full);
    if (bytes.empty()) return;
    if (preloader_.request(full, file, std::move(bytes))) ++loads_;
}

bool TextureCache::isPreloading(const std::string& file) const {
    return preloader_.contains(file) || preloader_.contains(FileUtils::getInstance()->fullPathForFilename(file));
}

bool TextureCache::isPreloadReady(const std::string& file) const {
    return preloader_.isReady(file) || preloader_.isReady(FileUtils::getInstance()->fullPathForFilename(file));
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    // The name is tried as given first, which serves callers that pass a full path, and is
    // resolved only on a miss.
    if (it == textures_.end()) it = textures_.find(FileUtils::getInstance()->fullPathForFilename(file));
    return it == textures_.end() ? nullptr : it->second.get();
}

// The map is keyed by path, so finding a texture by pointer takes a linear search.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    // A preload of the file goes too: the picture must not come back from it.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    preloader_.drop(file);
    if (!full.empty()) preloader_.drop(full);
    if (textures_.erase(file) == 0) textures_.erase(full);
}

void TextureCache::removeAllTextures() {
    preloader_.dropAll();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own RefPtr. erase returns the next entry, so the loop
        // advances by itself only when it keeps one.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::stopPreloading() {
    if (!preloader_.stop())
        MK_WARN("texture: the picture worker is still decoding after %lld ms; it is left to end on its own",
               static_cast<long long>(PicturePreloader::kWaitLimitMs));
}

}  // namespace engine
