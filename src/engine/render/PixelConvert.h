#pragma once
// Straight conversions of decoded pictures into the layouts textures keep.
// SDL's general converter takes about 5 ms for one 1334 x 750 background; these
// loops take a fraction of that, and a background is decoded on the frame that
// shows it. Each gives exactly the bytes SDL_ConvertSurfaceFormat gives.
#include "engine/render/SdlHandles.h"

namespace engine {

/// A JPEG's RGB24 pixels as RGB888 (the unused top byte 0); nullptr for another format.
SurfacePtr rgb24ToRgb888(SDL_Surface* surface);
/// ABGR8888 pixels (SDL_image's PNG with alpha) as ARGB8888; nullptr for another format.
SurfacePtr abgr8888ToArgb8888(SDL_Surface* surface);

}  // namespace engine
