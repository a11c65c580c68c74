#pragma once
// The player character's fixed given name, and the marker in script text that
// stands for it.
#include <string_view>

namespace adv {

inline constexpr std::string_view kProtagonistName = "恭介";  // UTF-8
inline constexpr std::string_view kNameMarker = "%%NM%%";

}  // namespace adv
