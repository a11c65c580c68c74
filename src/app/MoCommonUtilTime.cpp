// The server's time, carried forward by the local clock.
#include "app/MoCommonUtil.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <mutex>
#include <optional>

namespace {
struct NetworkTime {
    std::mutex mutex;
    std::optional<std::int64_t> remembered;  // the server's time, seconds since the epoch
    std::int64_t localSecond = 0;            // the local clock when it was remembered
};

NetworkTime& networkTime() {
    static NetworkTime t;
    return t;
}
}  // namespace

void MoCommonUtil::setCurrentNetworkTime(const std::string& text) {
    auto seconds = engine::Clock::parseLocal(text);
    if (!seconds) {
        MK_WARN("network time: \"%s\" is not a time; kept the previous one", text.c_str());
        return;
    }
    auto& t = networkTime();
    std::lock_guard lock(t.mutex);
    t.remembered = *seconds;
    t.localSecond = engine::Clock::now().seconds;
}

std::tm MoCommonUtil::getCurrentNetworkTime() {
    auto& t = networkTime();
    std::int64_t now = engine::Clock::now().seconds;
    std::int64_t result = now;
    {
        std::lock_guard lock(t.mutex);
        if (t.remembered) result = *t.remembered + (now - t.localSecond);
    }
    std::time_t tt = static_cast<std::time_t>(result);
    std::tm out {};
    ::localtime_r(&tt, &out);
    return out;
}
