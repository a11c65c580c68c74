#pragma once
// Which font file a label opens. A named font is found through the search
// paths; when it is missing or cannot be read, a Japanese-capable font found
// with fontconfig stands in. The stand-in is chosen once; each name that needs
// it is logged once. An empty name (no font named yet) takes the stand-in
// without a line.
#include <string>

namespace engine {

class FontLookup {
public:
    /// The path to open for the font name, or "" when neither the name nor any
    /// stand-in gives a usable font.
    static std::string resolve(const std::string& name);

    /// The fontconfig choice for lang "ja" ("" if none), made on the first call.
    static const std::string& fallbackPath();

    /// Forgets every decision, so that a test sees the first-use behaviour again.
    static void resetForTesting();
};

}  // namespace engine
