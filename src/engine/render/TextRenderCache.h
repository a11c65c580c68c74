#pragma once
// Rendered lines of text, shared by every label that shows the same line in the
// same font, size, outline and colour. Lines are rendered in their colour, so
// that the software renderer copies them on its fast path (no tinting). The least
// recently used lines are dropped when the cache holds too many lines or too many
// pixels (labels keep the ones they show).
#include <list>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextRenderCache {
public:
    static constexpr std::size_t kCapacity = 4096;
    // 4 MB of ARGB pixels: a typed-out page leaves a rendering of each partial line, which
    // never shows again; what a page, a menu or the back log shows at once fits many times.
    static constexpr std::size_t kPixelBudget = 1u << 20;

    static TextRenderCache& getInstance();

    /// The rendering of a line (nullptr for an empty line or a font that cannot render it).
    Texture2D* line(const std::string& fontPath, int pointSize, int outline, Color3B colour,
                    const std::string& text);

    /// A line in its outline with the glyphs laid over it, as one picture (offset by the
    /// outline width): half the drawing of the two apart.
    Texture2D* outlinedLine(const std::string& fontPath, int pointSize, int outline, Color3B colour,
                            Color3B outlineColour, const std::string& text);

    std::size_t size() const { return entries_.size(); }
    /// Lines rendered since start (cache misses), for tests and benchmarks.
    std::size_t renderCount() const { return renders_; }
    void purge();
    std::size_t pixelCount() const { return pixels_; }
    /// A smaller pixel budget, so that a test sees lines dropped.
    void setPixelBudgetForTesting(std::size_t pixels) { budget_ = pixels; }

private:
    TextRenderCache() = default;
    Texture2D* find(const std::string& key);
    Texture2D* keep(std::string key, Texture2D* texture);
    struct Entry {
        RefPtr<Texture2D> texture;
        std::list<std::string>::iterator age;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> ages_;  // most recently used first
    std::size_t renders_ = 0;
    std::size_t pixels_ = 0;
    std::size_t budget_ = kPixelBudget;
};

}  // namespace engine
