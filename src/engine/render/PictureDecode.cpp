/*
 * Recognises a picture's format by its first bytes and hands the bytes to that format's decoder.
 * One table ties signature, name and decoder together, so the name query and the decode agree on
 * what is known. A refusal comes back as null with a complete log line in `failure`.
 */
#include "engine/render/PictureDecode.h"

#include <array>
#include <cstring>
#include <span>

#include "engine/render/JpegDecode.h"
#include "engine/render/PngDecode.h"

namespace engine {

namespace {

struct PictureFormat {
    const char* name;
    std::span<const unsigned char> signature;
    PictureDecode (*decode)(const unsigned char* data, std::size_t size, int maxSide);
};

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};  // start of image, then a marker

constexpr std::array kFormats{
    PictureFormat{"PNG", kPngSignature, decodePng},
    PictureFormat{"JPEG", kJpegSignature, decodeJpeg},
};

const PictureFormat* formatOf(const unsigned char* data, std::size_t size) {
    // The length is compared first, so short or empty input is not read past its end: the two
    // bytes FF D8 alone match nothing.
    for (const PictureFormat& format : kFormats)
        if (size >= format.signature.size() && std::memcmp(data, format.signature.data(), format.signature.size()) == 0)
            return &format;
    return nullptr;
}

}  // namespace

const char* pictureFormatName(const unsigned char* data, std::size_t size) {
    const PictureFormat* format = formatOf(data, size);
    return format ? format->name : nullptr;
}

SurfacePtr decodePictureBytes(const std::string& file, const std::string& fullPath,
                              const std::vector<unsigned char>& bytes, std::string& failure) {
    // Every refusal is one line of one form: the file, its full path and the reason.
    const std::string refused = "texture: picture \"" + file + "\" cannot be decoded (" + fullPath + "): ";
    const PictureFormat* format = formatOf(bytes.data(), bytes.size());
    if (!format) {
        failure = refused + "not a PNG or JPEG file";
        return nullptr;
    }
    PictureDecode decoded = format->decode(bytes.data(), bytes.size(), kMaxPictureSide);
    // Tested before the missing surface, because decodePng refuses a size with only the width and
    // height set and no error text.
    if (decoded.tooLarge) {
        failure = refused + format->name + " of " + std::to_string(decoded.width) + " x " +
                  std::to_string(decoded.height) + " pixels, more than " + std::to_string(kMaxPictureSide) + " x " +
                  std::to_string(kMaxPictureSide);
    } else if (!decoded.surface) {
        failure = refused + format->name + ": " + decoded.error;
    }
    // A member of a local is not moved implicitly on return, hence the explicit move. On success
    // `failure` is left untouched.
    return std::move(decoded.surface);
}

}  // namespace engine
