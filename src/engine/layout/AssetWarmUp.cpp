#include "engine/layout/AssetWarmUp.h"

#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/FontLookup.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <utility>

namespace engine {

void AssetWarmUp::addLayout(std::string file) { queue_.push_back(Item{Kind::Layout, std::move(file)}); }

void AssetWarmUp::addPicture(std::string file) { queue_.push_back(Item{Kind::Picture, std::move(file)}); }

void AssetWarmUp::addFont(std::string file) { queue_.push_back(Item{Kind::Font, std::move(file)}); }

bool AssetWarmUp::step(double budgetMs) {
    if (queue_.empty()) return false;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    handAhead();
    for (;;) {
        if (!doNext()) {
            // Still being decoded: when frames come faster than the worker (no display to
            // wait for), the step waits for it out of its budget rather than fall behind.
            const double left = budgetMs - elapsed();
            if (left <= 0 || !TextureCache::getInstance()->waitForPreloads(left)) break;
            continue;
        }
        if (queue_.empty() || nextIsLarge() || elapsed() >= budgetMs) break;
        handAhead();
    }
    return true;
}

void AssetWarmUp::handAhead() {
    auto* cache = TextureCache::getInstance();
    std::size_t pictures = 0;
    for (const Item& item : queue_) {
        if (item.kind != Kind::Picture) continue;
        if (pictures++ == kPicturesAhead) break;
        // Ignored for a cached, already preloading or missing picture, and while the worker is full.
        cache->preload(item.file);
    }
}

bool AssetWarmUp::nextIsLarge() const {
    const Item& item = queue_.front();
    if (item.kind != Kind::Picture) return item.kind == Kind::Font;
    // Decoded on the worker: taking it costs next to nothing.
    if (TextureCache::getInstance()->isPreloading(item.file)) return false;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(item.file);
    if (path.empty()) return false;
    // A PNG names its width and height in its first 24 bytes (the IHDR chunk).
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return true;
    constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return true;
    auto word = [&](std::size_t at) {
        return std::uint64_t{head[at]} << 24 | std::uint64_t{head[at + 1]} << 16 | std::uint64_t{head[at + 2]} << 8 |
               std::uint64_t{head[at + 3]};
    };
    return word(16) * word(20) > kLargePicturePixels;
}

bool AssetWarmUp::doNext() {
    auto* cache = TextureCache::getInstance();
    if (queue_.front().kind == Kind::Picture && cache->isPreloading(queue_.front().file) &&
        !cache->isPreloadReady(queue_.front().file))
        return false;  // still being decoded: taken in a later step
    const Item item = std::move(queue_.front());
    queue_.pop_front();
    const bool exists = FileUtils::getInstance()->isFileExist(item.file);
    if (item.kind == Kind::Font) {
        // Asking fontconfig costs milliseconds; the answer is kept for the run.
        if (!exists) FontLookup::fallbackPath();
        return true;
    }
    if (!exists) return true;
    if (item.kind == Kind::Picture) {
        // Takes the decoded preload, or decodes here when none could start.
        if (Texture2D* texture = cache->addImage(item.file)) decoded_.emplace_back(texture);
        return true;
    }
    // Its pictures go to the front, so a layout is complete before the next one starts.
    if (auto description = LayoutReader::load(item.file)) {
        const auto pictures = description->pictures();
        for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) queue_.push_front(Item{Kind::Picture, *it});
    }
    return true;
}

}  // namespace engine
