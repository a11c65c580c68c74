#pragma once
// Where a player's screenshots go: the desktop's pictures folder as
// `xdg-user-dir PICTURES` finds it ($XDG_PICTURES_DIR, else the PICTURES line
// of $XDG_CONFIG_HOME/user-dirs.dirs or ~/.config/user-dirs.dirs), else the
// data folder; named by the local date and time, "mirokan-YYYY-MM-DD-HHMMSS.png",
// with "-2", "-3", ... when a second holds more than one.
#include <ctime>
#include <string>

class PicturesFolder {
public:
    /// The folder, with a trailing '/'; `fallback` (the data folder) when the
    /// desktop names none or it cannot be made.
    static std::string find(const std::string& fallback);
    /// The value of XDG_PICTURES_DIR in a user-dirs.dirs text ("$HOME/..." expanded); "" when absent.
    static std::string fromUserDirs(const std::string& text, const std::string& home);
    /// A name in `folder` for a picture taken at `when` that no file has yet.
    static std::string freshName(const std::string& folder, const std::tm& when);
};
