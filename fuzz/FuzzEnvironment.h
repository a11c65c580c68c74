#pragma once
// What every fuzz target shares: the log silenced (a fuzzer runs millions of
// inputs), the build's resource root, and a data folder of its own that is
// emptied before each input so that no input sees what an earlier one wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

class FuzzEnvironment {
public:
    /// Set up on the first call; the data folder is removed at exit.
    static FuzzEnvironment& get();

    /// Empties the data folder (and reopens the settings store on a fresh file).
    void resetData();
    const std::string& dataFolder() const { return data_; }
    /// A file in the build's resource root, read whole ("" when missing).
    static std::vector<unsigned char> readAsset(const std::string& relative);

private:
    FuzzEnvironment();
    std::string data_;
};

/// Takes bytes from the front of the input, and zero once it runs out.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int intIn(int lo, int hi) { return lo + static_cast<int>(byte() % static_cast<unsigned>(hi - lo + 1)); }
    /// The rest of the input.
    std::string_view rest() const {
        return {reinterpret_cast<const char*>(data_) + pos_, size_ - pos_};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace fuzzing
