/*
 * The picture goes to the path plus ".part" and reaches its final name only when SDL_image reports
 * success; a failure at either step removes the temporary file.
 */
#include "engine/render/Screenshot.h"

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <system_error>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

bool savePngAtomically(SDL_Surface* surface, const std::string& path) {
    if (!surface || path.empty()) {
        MK_WARN("screenshot: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    std::string temporary = path + ".part";
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        // The temporary name is ours; the reader knows the file by the name they asked for.
        std::string reason = IMG_GetError();
        // The search resumes after the inserted path: for "a.png", the 10 characters "a.png.part"
        // shrink to 5, so it goes on from at + 5.
        for (auto at = reason.find(temporary); at != std::string::npos; at = reason.find(temporary, at + path.size()))
            reason.replace(at, temporary.size(), path);
        MK_WARN("screenshot: cannot write \"%s\": %s", path.c_str(), reason.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
    // With an error_code, a failed rename is reported in ec instead of thrown, so the cleanup
    // below still runs.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        MK_WARN("screenshot: cannot rename \"%s\" to \"%s\": %s", temporary.c_str(), path.c_str(),
               ec.message().c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
