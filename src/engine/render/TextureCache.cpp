#include "engine/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

SurfacePtr loadPicture(const std::string& file, const std::string& fullPath) {
    static const bool started = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)started;
    if (fullPath.empty()) {
        MK_LOG("texture: picture \"%s\" not found", file.c_str());
        return nullptr;
    }
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.empty()) {
        MK_LOG("texture: picture \"%s\" cannot be read (%s)", file.c_str(), fullPath.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!decoded) {
        MK_LOG("texture: picture \"%s\" cannot be decoded (%s): %s", file.c_str(), fullPath.c_str(),
               IMG_GetError());
        return nullptr;
    }
    return decoded;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (!full.empty())
        if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithSurface(loadPicture(file, full));
    if (!texture) return nullptr;
    ++loads_;
    textures_.emplace(full, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    if (it == textures_.end()) it = textures_.find(FileUtils::getInstance()->fullPathForFilename(file));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (textures_.erase(file) == 0) textures_.erase(FileUtils::getInstance()->fullPathForFilename(file));
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
