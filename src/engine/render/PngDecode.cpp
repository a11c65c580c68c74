#include "engine/render/PngDecode.h"

#include <SDL2/SDL_endian.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr const char* kEndsEarly = "the file ends early";

// One decode's libpng objects and what it has read of the bytes.
struct PngRead {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool alpha = false;
    std::string error;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    static_cast<PngRead*>(png_get_error_ptr(png))->error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // libpng goes on; a damaged extra is no reason to refuse

// Every byte is in memory: a read past the end is a cut-short file, never a wait for more.
void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > read->size - read->position) png_error(png, kEndsEarly);
    std::memcpy(out, read->data + read->position, count);
    read->position += count;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// libpng reports errors by a long jump back into these two, so they hold no
// object with a destructor.
bool readHeader(PngRead& read) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_read_info(read.png, read.info);
    const int depth = png_get_bit_depth(read.png, read.info);
    const int colour = png_get_color_type(read.png, read.info);
    const bool transparency = png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
    // Whatever the file holds becomes 8-bit RGB, with alpha when it has any.
    if (depth == 16) png_set_strip_16(read.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(read.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(read.png);
    if (transparency) png_set_tRNS_to_alpha(read.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(read.png);
    png_set_interlace_handling(read.png);
    read.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // The bytes of ARGB8888 (with alpha) or RGB888 with a zero top byte, as textures keep them.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    png_set_bgr(read.png);
    if (!read.alpha) png_set_filler(read.png, 0, PNG_FILLER_AFTER);
#else
    if (read.alpha)
        png_set_swap_alpha(read.png);
    else
        png_set_filler(read.png, 0, PNG_FILLER_BEFORE);
#endif
    png_read_update_info(read.png, read.info);
    return true;
}

bool readRows(PngRead& read, png_bytepp rows) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_read_image(read.png, rows);
    return true;
}

}  // namespace

PictureDecode decodePng(const unsigned char* data, std::size_t size, int maxSide) {
    PictureDecode out;
    // The size, from IHDR (the chunk every PNG starts with), before libpng sees the file.
    constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 8;  // signature, length, type, width and height
    if (size < kHeaderEnd) {
        out.error = kEndsEarly;
        return out;
    }
    if (std::memcmp(data + 12, "IHDR", 4) != 0) {
        out.error = "the header (IHDR) is missing";
        return out;
    }
    const std::uint32_t width = bigEndian32(data + 16);
    const std::uint32_t height = bigEndian32(data + 20);
    const auto side = static_cast<std::uint32_t>(maxSide);
    out.width = static_cast<int>(std::min<std::uint32_t>(width, INT32_MAX));
    out.height = static_cast<int>(std::min<std::uint32_t>(height, INT32_MAX));
    if (width > side || height > side) {
        out.tooLarge = true;
        return out;
    }

    PngRead read;
    read.data = data;
    read.size = size;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onError, onWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (!read.png || !read.info) {
        png_destroy_read_struct(read.png ? &read.png : nullptr, nullptr, nullptr);
        out.error = "out of memory";
        return out;
    }
    png_set_user_limits(read.png, side, side);  // libpng holds the file to the same bound
    png_set_read_fn(read.png, &read, readBytes);
    SurfacePtr surface;
    if (readHeader(read)) {
        if (png_get_rowbytes(read.png, read.info) == static_cast<std::size_t>(width) * 4)
            surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                                         read.alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888));
        else
            read.error = "unexpected row layout";
        if (surface) {
            std::vector<png_bytep> rows(height);
            for (std::uint32_t y = 0; y < height; ++y)
                rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
            if (!readRows(read, rows.data())) surface.reset();
        } else if (read.error.empty()) {
            read.error = "out of memory";
        }
    }
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    out.surface = std::move(surface);
    if (!out.surface) out.error = read.error.empty() ? "unknown error" : read.error;
    return out;
}

}  // namespace engine
