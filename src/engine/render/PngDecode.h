#pragma once
// PNG pictures through libpng, from memory: a read past the end is an error.
#include <cstddef>

#include "engine/render/PictureDecode.h"

namespace engine {

/// The size comes from the IHDR chunk and is checked against `maxSide` before
/// anything is decoded or allocated.
PictureDecode decodePng(const unsigned char* data, std::size_t size, int maxSide);

}  // namespace engine
