#pragma once
// Which of SDL's renderers draws the window. Where OpenGL can only be Mesa's
// software rasteriser (no graphics device, as under Xvfb or in most VMs), SDL's own
// software renderer draws the same frames in half the time, and without the ~60 MB
// of shader compiler that the rasteriser maps; the window then uses it.
#include <SDL2/SDL.h>

namespace engine {

/// True when a graphics device may be there to accelerate OpenGL. On desktop Linux
/// that needs a device under /dev/dri; elsewhere it is assumed.
bool graphicsDeviceLikely();

/// True when the renderer draws through OpenGL in software (llvmpipe, softpipe, swrast):
/// a device under /dev/dri does not mean the driver can use it.
bool isSoftwareOpenGl(SDL_Renderer* renderer);

/// The window's renderer: SDL's software one drawing into the window's own surface
/// where OpenGL would be software, otherwise an accelerated one (software if none
/// can be made). SDL_RENDER_DRIVER, when set, decides instead. nullptr on failure.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

}  // namespace engine
