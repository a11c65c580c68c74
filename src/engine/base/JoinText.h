#pragma once
// Joins pieces of text into one string in a single allocation. Messages are built
// with it rather than with chains of operator+, which allocate a temporary per piece
// and which GCC 12 at -O3 flags with false -Wrestrict errors ("literal" + string&&).
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline std::string joinText(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
    return text;
}

/// Appends the pieces to `text`, growing it at most once. No piece may view `text` itself.
inline void appendText(std::string& text, std::initializer_list<std::string_view> parts) {
    std::size_t size = text.size();
    for (std::string_view part : parts) size += part.size();
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
}

}  // namespace engine
