#pragma once
// JPEG pictures through libjpeg, from memory: a read past the end is an error.
#include <cstddef>

#include "engine/render/PictureDecode.h"

namespace engine {

/// The size comes from the frame header and is checked against `maxSide` before
/// anything is decoded.
PictureDecode decodeJpeg(const unsigned char* data, std::size_t size, int maxSide);

}  // namespace engine
