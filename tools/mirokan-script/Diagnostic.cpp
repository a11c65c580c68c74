/*
 * Writes a Diagnostic as one line of text, testing wholeFile first and then line, so the offset
 * appears only without either.
 */
#include "mirokan-script/Diagnostic.h"

#include <cstdio>

namespace mirokan_script {

std::string Diagnostic::format() const {
    if (wholeFile) return file + ": " + message;
    if (line > 0) return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%06zx", offset);
    return file + ": " + where + ": " + message;
}

}  // namespace mirokan_script
