// Small arithmetic helpers for percentages, gauges and clock faces.
#include "app/MoCommonUtil.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {
int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }
}  // namespace

int MoCommonUtil::getPercentage(int a, int b) {
    if (b == 0) return 0;
    return clampToInt(static_cast<std::int64_t>(a) * 100 / b);
}

int MoCommonUtil::getDividedBy5(int a) {
    if (a % 5 == 0) return a;
    // The next multiple of 5 up (towards +infinity, also for negatives).
    std::int64_t v = a;
    std::int64_t up = v > 0 ? (v / 5 + 1) * 5 : (v / 5) * 5;
    if (up > 99) return 95;
    return clampToInt(up);
}

void MoCommonUtil::getTime(int totalSeconds, int& hours, int& minutes, int& seconds) {
    hours = totalSeconds / 3600;
    minutes = totalSeconds % 3600 / 60;
    seconds = totalSeconds % 60;
}
