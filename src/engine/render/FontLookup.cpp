#include "engine/render/FontLookup.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <optional>
#include <unordered_map>

#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

struct LookupState {
    std::optional<std::string> fallback;                   // chosen once
    std::unordered_map<std::string, std::string> byName;   // decided once per name
    std::unordered_map<std::string, bool> readable;        // per full path
};

LookupState& state() {
    static LookupState s;
    return s;
}

void ensureTtf() {
    if (!TTF_WasInit()) TTF_Init();
}

bool isReadableFont(const std::string& path) {
    auto& known = state().readable;
    if (auto it = known.find(path); it != known.end()) return it->second;
    ensureTtf();
    TTF_Font* font = TTF_OpenFont(path.c_str(), 12);
    bool ok = font != nullptr;
    if (font) TTF_CloseFont(font);
    known.emplace(path, ok);
    return ok;
}

std::string askFontconfig() {
    // A configuration of our own, destroyed after the one question: nothing of
    // fontconfig stays allocated for the rest of the run.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return "";
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* lang = FcLangSetCreate();
    FcLangSetAdd(lang, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, lang);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::string chosen;
    for (int i = 0; sorted && i < sorted->nfont && chosen.empty(); ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcLangSet* has = nullptr;
        FcChar8* file = nullptr;
        // fontconfig sorts by closeness; only a font that really covers Japanese will do.
        if (FcPatternGetLangSet(candidate, FC_LANG, 0, &has) != FcResultMatch ||
            FcLangSetHasLang(has, reinterpret_cast<const FcChar8*>("ja")) != FcLangEqual)
            continue;
        if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) continue;
        std::string path(reinterpret_cast<const char*>(file));
        if (isReadableFont(path)) chosen = path;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcLangSetDestroy(lang);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return chosen;
}

}  // namespace

const std::string& FontLookup::fallbackPath() {
    auto& s = state();
    if (!s.fallback) s.fallback = askFontconfig();
    return *s.fallback;
}

std::string FontLookup::resolve(const std::string& name) {
    auto& s = state();
    if (auto it = s.byName.find(name); it != s.byName.end()) return it->second;
    // No name is no missing file: a label made before its font is set (a layout's
    // text widget, a button's title) starts on the stand-in, without a line.
    if (name.empty()) return fallbackPath();

    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    std::string chosen;
    if (!full.empty() && isReadableFont(full)) {
        chosen = full;
    } else {
        const std::string& fallback = fallbackPath();
        const char* why = full.empty() ? "not found" : "cannot be read";
        if (fallback.empty())
            MK_WARN("font \"%s\" %s and fontconfig offers no Japanese font; its labels stay empty",
                   name.c_str(), why);
        else
            MK_WARN("font \"%s\" %s; using \"%s\" (fontconfig, lang ja)", name.c_str(), why,
                   fallback.c_str());
        chosen = fallback;
    }
    s.byName.emplace(name, chosen);
    return chosen;
}

void FontLookup::resetForTesting() {
    auto& s = state();
    s.fallback.reset();
    s.byName.clear();
    s.readable.clear();
}

}  // namespace engine
