/*
 * Hands out 32-bit random words from one shared state: a Mersenne Twister while a seed is set, the
 * random device otherwise. A mutex guards that state, and the C library's generator is seeded
 * outside the lock.
 */
#include "engine/base/Random.h"

#include <cstdlib>
#include <mutex>
#include <random>

namespace engine {

namespace {
struct RandomState {
    std::mutex mutex;
    std::optional<std::uint32_t> seed;
    std::mt19937 fixedSource;
    std::random_device device;
};

RandomState& state() {
    static RandomState s;
    return s;
}
}  // namespace

std::uint32_t Random::next() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.seed) return static_cast<std::uint32_t>(s.fixedSource());
    return static_cast<std::uint32_t>(s.device());
}

std::uint32_t Random::uniform(std::uint32_t upperBound) {
    if (upperBound < 2) return 0;
    // Words below 2^32 mod bound would be drawn once too often; draw again.
    const std::uint32_t reject = static_cast<std::uint32_t>(-upperBound) % upperBound;
    for (;;) {
        std::uint32_t word = next();
        // With a bound of 10, reject is 6: words 0 to 5 are drawn again, which leaves 4294967290
        // words, exactly 429496729 for each result.
        if (word >= reject) return word % upperBound;
    }
}

void Random::setSeed(std::uint32_t seed) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.seed = seed;
        // Seeding restarts the sequence, even when the same seed was already set.
        s.fixedSource.seed(seed);
    }
    ::srand48(static_cast<long>(seed));
}

void Random::clearSeed() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.seed.reset();
}

std::optional<std::uint32_t> Random::fixedSeed() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.seed;
}

void Random::seedLibraryGenerator(std::int64_t timeSeconds) {
    auto seed = fixedSeed();
    ::srand48(seed ? static_cast<long>(*seed) : static_cast<long>(timeSeconds));
}

}  // namespace engine
