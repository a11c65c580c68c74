/*
 * Chooses the folder for saved pictures and makes unused file names in it. The environment
 * variable is tried first, then the desktop's user-dirs.dirs file, and the caller's fallback
 * serves when neither gives a usable folder. The folder from find ends in a slash unless it is
 * empty, and freshName relies on that because it joins the two directly.
 */
#include "app/PicturesFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Empty stays empty; a slash added to it would name the root folder.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Has a side effect: a missing folder is created. The creation error is not looked at, because the
// directory test after it decides.
bool usable(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace

// Takes the file's text, not its path. With home /home/u, the line
// XDG_PICTURES_DIR="$HOME/Pictures" gives /home/u/Pictures. An empty result means no folder was
// set.
std::string PicturesFolder::fromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream in(text);
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::string found;
    while (std::getline(in, line)) {
        std::string_view l = line;
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        if (l.substr(0, kKey.size()) != kKey) continue;
        l.remove_prefix(kKey.size());
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
        if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
        std::string value(l);
        // Only a leading $HOME is replaced; 5 is its length.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        found = value;  // the last line wins, as the shell would have it
    }
    // "$HOME/" alone means the desktop has no pictures folder of its own.
    if (withSlash(found) == withSlash(home)) return "";
    return found;
}

std::string PicturesFolder::find(const std::string& fallback) {
    std::string folder = env("XDG_PICTURES_DIR");
    if (folder.empty()) {
        const std::string home = env("HOME");
        std::string config = env("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty()) config = home + "/.config";
        if (!config.empty()) {
            std::ifstream in(config + "/user-dirs.dirs");
            std::ostringstream all;
            // A missing file leaves the text empty, which ends in the fallback below.
            all << in.rdbuf();
            folder = fromUserDirs(all.str(), home);
        }
    }
    // The fallback is returned without being tested or created.
    return usable(folder) ? withSlash(folder) : withSlash(fallback);
}

// The first name has no suffix; if it is taken, "-2", "-3" and so on follow the time. Nothing is
// created, so two calls within the same second return the same path unless the file is written in
// between.
std::string PicturesFolder::freshName(const std::string& folder, const std::tm& when) {
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "mirokan-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string path = folder + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        // If the check itself fails, exists returns false and the path is accepted, so an error
        // cannot keep the loop running.
        if (!std::filesystem::exists(path, ec)) return path;
    }
}
