#pragma once
// UTF-8 to UTF-16 and back, for platforms whose strings are UTF-16 (the Java
// side on Android). Bytes that are not UTF-8, and unpaired surrogates, become
// U+FFFD, so any input converts and nothing is read past its end.
#include <string>

namespace platform {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace platform
