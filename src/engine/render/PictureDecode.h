#pragma once
// Pictures decoded from bytes in memory. The game ships PNG and JPEG only, so
// only those two are decoded, chosen by their signatures; anything else, a
// picture larger than the game can show, or a file that ends early is refused.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/SdlHandles.h"

namespace engine {

/// The largest width and height a picture may have (the screen is 1334 x 750;
/// a 4096 x 4096 picture holds 64 MB).
inline constexpr int kMaxPictureSide = 4096;

/// What one format's decoder gives.
struct PictureDecode {
    SurfacePtr surface;    // ARGB8888 with alpha, RGB888 (top byte 0) without; null on failure
    int width = 0;         // from the header, once it has been read
    int height = 0;
    bool tooLarge = false;  // the header asks for more than kMaxPictureSide on a side
    std::string error;     // why there is no surface
};

/// The format's name ("PNG", "JPEG") by the bytes' signature, nullptr for any other.
const char* pictureFormatName(const unsigned char* data, std::size_t size);

/// Decodes a picture file's bytes; null with `failure` set to the one log line that
/// names the file and says why. Safe on any thread: it touches no log and no renderer.
SurfacePtr decodePictureBytes(const std::string& file, const std::string& fullPath,
                              const std::vector<unsigned char>& bytes, std::string& failure);

}  // namespace engine
