#pragma once
// The play record (--record FILE): what a run showed, one line per event, so
// that two runs can be compared line by line. Each line is "FRAME KIND TEXT":
//   scene N        the top-level scene's phase changed to N
//   chapter S-C    story S's chapter C is on the stage
//   phase NAME     the interpreter's phase changed
//   page NAME|TEXT a page waits for its tap: the name plate and the page's lines
//   pick ...       the autopilot's choice (rows shown, and the one taken)
//   hash H         every 300th frame: a 64-bit hash of its pixels
// The file is written when the run ends, through a temporary file and a rename.
#include <cstdint>
#include <string>
#include <vector>

#include "app/PlayProbe.h"

namespace engine {
class RenderContext;
}

class PlayRecord {
public:
    static constexpr std::uint64_t kHashEvery = 300;

    /// With a frames folder, each hashed frame is saved there too, as FRAME.png.
    explicit PlayRecord(std::string path, std::string framesFolder = "")
        : path_(std::move(path)), frames_(std::move(framesFolder)) {}
    /// Looks at the frame just drawn: scene, chapter, phase and page changes, and the pixel hash.
    void afterFrame(std::uint64_t frame, engine::RenderContext& drawn);
    void note(std::uint64_t frame, const std::string& kind, const std::string& text);
    /// Writes the file; false (with a log line) if it cannot be written.
    bool write() const;
    const std::vector<std::string>& lines() const { return lines_; }

    /// FNV-1a over the pixels' bytes, row by row.
    static std::uint64_t hashPixels(const void* pixels, int width, int height, int pitch);

private:
    std::string path_;
    std::string frames_;
    std::vector<std::string> lines_;
    int scene_ = -1;
    std::string chapter_;
    int gamePhase_ = -1;
    std::string page_;  // the last page noted, with its count
    bool inPlay_ = false;
};
