#pragma once
// How a drawn pixel is combined with what is already there:
// result = src * srcFactor + dst * dstFactor (colour and alpha alike).
#include <SDL2/SDL.h>

#include <cstdint>

namespace engine {

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    /// Pixels are stored with straight (not premultiplied) alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha,
                                                              BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};

/// The SDL blend mode for a blend function: one of SDL's built-in modes where it
/// matches exactly, otherwise a composed custom mode (which some renderers refuse).
SDL_BlendMode toSdlBlendMode(BlendFunc f);

/// The built-in mode to use when a renderer refuses the custom one: the nearest
/// of "replace", "alpha" and "add" for the given function.
SDL_BlendMode fallbackBlendMode(BlendFunc f);

}  // namespace engine
