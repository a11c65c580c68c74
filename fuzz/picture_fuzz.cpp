// Any bytes as a picture file, decoded and prepared as the worker does it: only PNG
// and JPEG give pixels, never more than the largest side, and every refusal is one
// line naming the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzEnvironment.h"
#include "engine/render/PictureDecode.h"
#include "engine/render/PicturePreloader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment::get();
    const std::vector<unsigned char> bytes(data, data + size);
    const engine::DecodedPicture picture = engine::decodePicture("fuzz.png", "/fuzz/fuzz.png", bytes);
    const SDL_Surface* s = picture.pixels.surface.get();
    const bool known = engine::pictureFormatName(data, size) != nullptr;
    if (s) {
        if (!known || !picture.failure.empty()) std::abort();
        if (s->w < 1 || s->h < 1 || s->w > engine::kMaxPictureSide || s->h > engine::kMaxPictureSide) std::abort();
        const SDL_Rect& b = picture.pixels.contentBounds;
        if (b.x < 0 || b.y < 0 || b.w < 0 || b.h < 0 || b.x + b.w > s->w || b.y + b.h > s->h) std::abort();
        if (picture.pixels.opaque != (s->format->format == SDL_PIXELFORMAT_RGB888)) std::abort();
    } else {
        const std::string prefix = "texture: picture \"fuzz.png\" cannot be decoded (/fuzz/fuzz.png): ";
        if (picture.failure.rfind(prefix, 0) != 0 || picture.failure.find('\n') != std::string::npos) std::abort();
        const bool refusedFormat = picture.failure == prefix + "not a PNG or JPEG file";
        if (refusedFormat == known) std::abort();
    }
    return 0;
}
