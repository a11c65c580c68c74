#pragma once
// Writing pictures of the screen.
#include <SDL2/SDL.h>

#include <string>

namespace engine {

/// Saves the surface as a PNG through a temporary file beside the target and a
/// rename, so that a reader never sees half a picture. Logs and returns false on failure.
bool savePngAtomically(SDL_Surface* surface, const std::string& path);

}  // namespace engine
