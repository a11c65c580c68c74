#pragma once
// First-time work a scene knows it will need, done ahead in frames with time to
// spare: layouts parsed into the reader's cache, pictures decoded into the
// texture cache, the stand-in for a missing font chosen, a few milliseconds per
// step so that no single frame pays for it all.
// A missing file is passed over without a log line: the code that uses it
// reports it, as it would have without the warm-up. The pictures it decoded
// are held as long as the warm-up lives, so that dropping the unused textures
// at a scene switch keeps them for the scene that asked.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class AssetWarmUp {
public:
    /// Queues a layout file: one step parses it and queues the pictures it shows.
    void addLayout(std::string file);
    /// Queues a picture for the texture cache.
    void addPicture(std::string file);
    /// Queues a label font: when the file is missing, fontconfig's stand-in is
    /// looked up now (the label that needs it still logs the substitution).
    void addFont(std::string file);
    /// Does the next piece of work, and more while less than `budgetMs` has
    /// passed since the step began; false when nothing was left to do.
    /// Pictures are decoded on the texture cache's worker, the next few handed
    /// to it at each step; a step ends at a picture still being decoded. One
    /// the worker could not take is decoded here, and a large one (or one whose
    /// size is not known) is then only ever a step's first piece.
    bool step(double budgetMs = 0);
    /// Pictures of more pixels than this start a step of their own.
    static constexpr std::uint64_t kLargePicturePixels = 256 * 256;
    /// Pictures handed to the worker ahead of the one being taken.
    static constexpr std::size_t kPicturesAhead = 4;
    bool isDone() const { return queue_.empty(); }
    std::size_t pending() const { return queue_.size(); }
    void clear() { queue_.clear(); }

private:
    /// False when the front picture is still being decoded.
    bool doNext();
    void handAhead();
    bool nextIsLarge() const;

    enum class Kind { Layout, Picture, Font };
    struct Item {
        Kind kind = Kind::Picture;
        std::string file;
    };
    std::deque<Item> queue_;
    std::vector<RefPtr<Texture2D>> decoded_;
};

}  // namespace engine
