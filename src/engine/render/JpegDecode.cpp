#include "engine/render/JpegDecode.h"

#include <SDL2/SDL_endian.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's colour space extensions are needed (Debian's libjpeg62-turbo has them)"
#endif

namespace engine {

namespace {

constexpr const char* kEndsEarly = "the file ends early";

// The bytes of RGB888 (the top byte is set to 0 afterwards), as textures keep them.
constexpr J_COLOR_SPACE kOutputSpace = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

// One decode's libjpeg objects; libjpeg hands back the error manager and the
// source manager, so each is the first member of its wrapper.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly = false;
    char message[JMSG_LENGTH_MAX] = {};
};

struct JpegRead {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_source_mgr source{};
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings about damaged data: libjpeg goes on, nothing is printed

void onSourceStart(j_decompress_ptr) {}
void onSourceEnd(j_decompress_ptr) {}

// Every byte was handed over at the start: being asked for more means the file is cut short.
boolean fillInput(j_decompress_ptr info) {
    reinterpret_cast<JpegErrors*>(info->err)->endedEarly = true;
    info->err->msg_code = JERR_INPUT_EOF;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    return FALSE;
}

void skipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) fillInput(info);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// libjpeg reports errors by a long jump back into these two, so they hold no
// object with a destructor.
bool readHeader(JpegRead& read, const unsigned char* data, std::size_t size) {
    if (setjmp(read.errors.jump)) return false;
    jpeg_create_decompress(&read.info);
    read.source.next_input_byte = data;
    read.source.bytes_in_buffer = size;
    read.source.init_source = onSourceStart;
    read.source.fill_input_buffer = fillInput;
    read.source.skip_input_data = skipInput;
    read.source.resync_to_restart = jpeg_resync_to_restart;
    read.source.term_source = onSourceEnd;
    read.info.src = &read.source;
    jpeg_read_header(&read.info, TRUE);
    return true;
}

bool readRows(JpegRead& read, SDL_Surface* target) {
    if (setjmp(read.errors.jump)) return false;
    read.info.out_color_space = kOutputSpace;
    jpeg_start_decompress(&read.info);
    if (read.info.output_width != static_cast<JDIMENSION>(target->w) ||
        read.info.output_height != static_cast<JDIMENSION>(target->h) || read.info.output_components != 4) {
        std::snprintf(read.errors.message, sizeof read.errors.message, "unexpected output layout");
        return false;
    }
    auto* pixels = static_cast<unsigned char*>(target->pixels);
    const auto pitch = static_cast<std::size_t>(target->pitch);
    constexpr int kRowsAtOnce = 16;  // libjpeg's largest upsampling group; fewer calls, no copies
    while (read.info.output_scanline < read.info.output_height) {
        const JDIMENSION first = read.info.output_scanline;
        JSAMPROW rows[kRowsAtOnce];
        const JDIMENSION wanted = std::min<JDIMENSION>(kRowsAtOnce, read.info.output_height - first);
        for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = pixels + (first + i) * pitch;
        const JDIMENSION got = jpeg_read_scanlines(&read.info, rows, wanted);
        // libjpeg sets the unused byte to 0xFF; the rows are still in the cache to clear it.
        for (JDIMENSION i = 0; i < got; ++i) {
            unsigned char* row = rows[i];
            for (int x = 0; x < target->w; ++x, row += 4) {
                std::uint32_t px;
                std::memcpy(&px, row, sizeof px);
                px &= kColourBits;
                std::memcpy(row, &px, sizeof px);
            }
        }
    }
    return true;
}

}  // namespace

PictureDecode decodeJpeg(const unsigned char* data, std::size_t size, int maxSide) {
    PictureDecode out;
    JpegRead read;
    read.info.err = jpeg_std_error(&read.errors.manager);
    read.errors.manager.error_exit = onError;
    read.errors.manager.emit_message = onMessage;
    SurfacePtr surface;
    if (readHeader(read, data, size)) {
        out.width = static_cast<int>(read.info.image_width);
        out.height = static_cast<int>(read.info.image_height);
        if (out.width > maxSide || out.height > maxSide) {
            out.tooLarge = true;
        } else if (!(surface = SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, out.width, out.height, 32,
                                                                          SDL_PIXELFORMAT_RGB888)))) {
            std::snprintf(read.errors.message, sizeof read.errors.message, "out of memory");
        } else if (!readRows(read, surface.get())) {
            surface.reset();
        }
    }
    jpeg_destroy_decompress(&read.info);
    out.surface = std::move(surface);
    if (!out.surface && !out.tooLarge) out.error = read.errors.endedEarly ? kEndsEarly : read.errors.message;
    return out;
}

}  // namespace engine
