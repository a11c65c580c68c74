#pragma once
// The game's random sources: a 32-bit source (where the game asks for a random
// word) and the C library's 48-bit generator, which the game seeds at start-up
// and reads through drand48/lrand48. Unseeded, the 32-bit source is
// unpredictable; --seed (and tests) fix both so runs repeat.
#include <cstdint>
#include <optional>

namespace engine {

class Random {
public:
    /// A uniformly distributed 32-bit word.
    static std::uint32_t next();
    /// Uniform in 0 .. upperBound-1 without modulo bias; 0 for a bound of 0.
    static std::uint32_t uniform(std::uint32_t upperBound);

    /// Fixes the 32-bit source and seeds the 48-bit generator with the seed.
    static void setSeed(std::uint32_t seed);
    /// Back to the unpredictable source (the 48-bit generator is left as it is).
    static void clearSeed();
    static std::optional<std::uint32_t> fixedSeed();

    /// Start-up seeding of the 48-bit generator with the time in seconds; a
    /// fixed seed takes the time's place.
    static void seedLibraryGenerator(std::int64_t timeSeconds);
};

}  // namespace engine
