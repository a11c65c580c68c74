#pragma once
// Hands mail and web addresses to the desktop's opener (xdg-open). The address
// travels as one argument of an argument vector, never through a shell, and
// only the schemes the game uses are let through. Until start-up declares a
// window run, addresses are only logged, so tests and headless runs never
// start a program.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    /// Starts a program from an argument vector (argv[0] found on PATH);
    /// false when it could not be started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    /// True when the address was handed to the opener. Refused schemes, and
    /// every address while headless, give false and one log line.
    static bool openURL(const std::string& url);

    /// "mailto:", "http:" and "https:" (in any letter case), nothing else; no
    /// control characters, which would change what the opener receives.
    static bool isAllowed(const std::string& url);

    static void setHeadless(bool headless);
    static bool isHeadless();

    /// Replaces how the opener is started; an empty function restores posix_spawnp.
    static void setSpawner(Spawner spawner);
};

}  // namespace engine
