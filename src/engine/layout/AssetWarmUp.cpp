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
    do {
        doNext();
    } while (!queue_.empty() && !nextIsLarge() &&
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < budgetMs);
    return true;
}

bool AssetWarmUp::nextIsLarge() const {
    const Item& item = queue_.front();
    if (item.kind != Kind::Picture) return item.kind == Kind::Font;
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

void AssetWarmUp::doNext() {
    const Item item = std::move(queue_.front());
    queue_.pop_front();
    const bool exists = FileUtils::getInstance()->isFileExist(item.file);
    if (item.kind == Kind::Font) {
        // Asking fontconfig costs milliseconds; the answer is kept for the run.
        if (!exists) FontLookup::fallbackPath();
        return;
    }
    if (!exists) return;
    if (item.kind == Kind::Picture) {
        TextureCache::getInstance()->addImage(item.file);
        return;
    }
    // Its pictures go to the front, so a layout is complete before the next one starts.
    if (auto description = LayoutReader::load(item.file)) {
        const auto pictures = description->pictures();
        for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) queue_.push_front(Item{Kind::Picture, *it});
    }
}

}  // namespace engine
