/*
 * Translates the engine's blend factors into SDL blend modes. The three named functions map to
 * built-in modes and other pairs are composed through the factor table; a separate choice by
 * destination factor serves renderers that refuse a composed mode.
 */
#include "engine/render/BlendFunc.h"

#include <array>

namespace engine {

namespace {

// Indexed by the enum's numeric value, so a new BlendFactor needs its entry at the same position.
constexpr std::array<SDL_BlendFactor, 10> kSdlFactor = {
    SDL_BLENDFACTOR_ZERO,          SDL_BLENDFACTOR_ONE,
    SDL_BLENDFACTOR_SRC_COLOR,     SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
    SDL_BLENDFACTOR_SRC_ALPHA,     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
    SDL_BLENDFACTOR_DST_COLOR,     SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR,
    SDL_BLENDFACTOR_DST_ALPHA,     SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA,
};
// Catches a missing entry, but not two swapped ones.
static_assert(kSdlFactor.size() == static_cast<std::size_t>(BlendFactor::OneMinusDstAlpha) + 1,
              "one SDL factor per BlendFactor, in declaration order");

SDL_BlendFactor sdl(BlendFactor f) { return kSdlFactor[static_cast<std::size_t>(f)]; }

}  // namespace

SDL_BlendMode toSdlBlendMode(BlendFunc f) {
    if (f == BlendFunc::ALPHA_NON_PREMULTIPLIED) return SDL_BLENDMODE_BLEND;
    if (f == BlendFunc::ADDITIVE) return SDL_BLENDMODE_ADD;
    if (f == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    // Alpha follows the straight-alpha rule so that render textures keep a usable alpha.
    return SDL_ComposeCustomBlendMode(sdl(f.src), sdl(f.dst), SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

// The source factor is ignored: DstColor with Zero becomes a plain replace, One with
// OneMinusSrcAlpha an alpha blend.
SDL_BlendMode fallbackBlendMode(BlendFunc f) {
    if (f.dst == BlendFactor::Zero) return SDL_BLENDMODE_NONE;
    if (f.dst == BlendFactor::One) return SDL_BLENDMODE_ADD;
    return SDL_BLENDMODE_BLEND;
}

}  // namespace engine
