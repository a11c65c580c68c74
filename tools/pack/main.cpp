// mirokan-pack: packs files into a zip archive the game's reader takes whole,
// for the build's story archives (cmake/StoryArchives.cmake).
//
//   mirokan-pack OUT.zip FOLDER NAME...
//
// Each NAME is read from FOLDER/NAME and stored under NAME, in the order
// given, with a fixed time so that the same files make the same archive. The
// archive is written beside OUT under a temporary name and renamed over it.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "mirokan-pack: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: mirokan-pack OUT.zip FOLDER NAME...");
    const std::string out = argv[1];
    const std::filesystem::path folder = argv[2];
    const std::string part = out + ".part";
    std::filesystem::remove(part);
    int error = 0;
    zip_t* archive = zip_open(part.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) return fail("cannot create " + part);
    constexpr time_t kFixedTime = 1577836800;  // 2020-01-01 00:00:00 UTC
    for (int i = 3; i < argc; ++i) {
        const std::string name = argv[i];
        const std::string path = (folder / name).string();
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (!source) {
            zip_discard(archive);
            return fail("cannot read " + path);
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return fail("cannot add " + name + ": " + zip_strerror(archive));
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        return fail("cannot write " + part + ": " + why);
    }
    std::error_code ec;
    std::filesystem::rename(part, out, ec);
    if (ec) return fail("cannot rename " + part + " to " + out + ": " + ec.message());
    return 0;
}
