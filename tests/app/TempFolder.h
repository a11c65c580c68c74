/*
 * Gives a test its own directory, with helpers that write and read whole files in binary so that
 * bytes compare exactly. The directory lives as long as the object. Copying is deleted because the
 * first copy destroyed would remove the directory while the other still used it.
 */
#pragma once
// A fresh folder under the build tree for one test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testing_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates folders with the same tag within one program.
        path_ = std::filesystem::path(MIROKAN_BINARY_DIR) / "test-data" /
                (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so a killed run may have left a folder of this very name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, since an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a test that expects emptiness must
    // check existence separately.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
