/*
 * Reads zip archives out of a memory buffer through libzip. Opening is shared; after it, read()
 * unpacks one entry after another and gives up the whole result at the first bad one, while list()
 * takes only what the directory states. The libzip handles sit in owning pointers, so early
 * returns close them, and the problem text stays empty when everything succeeded.
 */
#include "engine/io/ZipArchive.h"

#include <zip.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Discards rather than calling zip_close, since the archive is only read and nothing is to be
// written back.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using FilePtr = std::unique_ptr<zip_file_t, FileCloser>;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // A longer message is cut to 511 characters and the terminator, so an overlong entry name only
    // shortens the log line.
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    return text;
}

ArchivePtr openFromMemory(const void* bytes, std::size_t size, std::string& problem) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which it also does not copy: the caller's bytes
    // must stay in place until the archive is closed. Both callers close it before they return.
    zip_source_t* source = zip_source_buffer_create(size ? bytes : nullptr, size, 0, &error);
    if (!source) {
        problem = format("zip: cannot read %zu bytes: %s", size, zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        problem = format("zip: damaged archive of %zu bytes: %s", size, zip_error_strerror(&error));
        // An opened archive owns its source, but after a failure the source is still ours to free.
        // The message is formatted before the error it reads from is released.
        zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// Reads entry `index` whole; false when it does not read back as stored.
bool readEntry(zip_t* archive, zip_uint64_t index, std::size_t budget, ZipArchive::Entry& entry,
               std::string& problem) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !stat.name ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        problem = format("zip: entry %llu has no readable header: %s",
               static_cast<unsigned long long>(index), zip_strerror(archive));
        return false;
    }
    entry.name = stat.name;
    // Tested before the buffer is allocated, so a header that claims a huge size costs no memory.
    if (stat.size > budget) {
        problem = format("zip: entry %llu \"%s\" is too large (%llu bytes)",
               static_cast<unsigned long long>(index), entry.name.c_str(),
               static_cast<unsigned long long>(stat.size));
        return false;
    }
    FilePtr file(zip_fopen_index(archive, index, 0));
    if (!file) {
        problem = format("zip: cannot open entry %llu \"%s\": %s", static_cast<unsigned long long>(index),
               entry.name.c_str(), zip_strerror(archive));
        return false;
    }
    entry.data.resize(static_cast<std::size_t>(stat.size));
    std::size_t done = 0;
    // One call may deliver less than asked for, so reading goes on until the buffer is full. A
    // result of 0 or below leaves done short, which is refused below.
    while (done < entry.data.size()) {
        const zip_int64_t got = zip_fread(file.get(), entry.data.data() + done, entry.data.size() - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // One more read must report the end: it is where the checksum is checked.
    unsigned char extra = 0;
    const zip_int64_t tail = zip_fread(file.get(), &extra, 1);
    if (done != entry.data.size() || tail != 0) {
        problem = format("zip: entry %llu \"%s\" is damaged: %s", static_cast<unsigned long long>(index),
               entry.name.c_str(), zip_file_strerror(file.get()));
        return false;
    }
    return true;
}
}  // namespace

ZipArchive::ZipArchive(const void* bytes, std::size_t size) {
    std::string problem;
    *this = read(bytes, size, problem);
    if (!problem.empty()) MK_WARN("%s", problem.c_str());
}

ZipArchive ZipArchive::read(const void* bytes, std::size_t size, std::string& problem) {
    ZipArchive result;
    problem.clear();
    ArchivePtr archive = openFromMemory(bytes, size, problem);
    if (!archive) return result;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        problem = "zip: the directory cannot be read";
        return result;
    }
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        Entry entry;
        // The budget is what earlier entries left over: after 200 MiB the next may take 56 MiB. No
        // accepted entry exceeds it, so the subtraction cannot wrap.
        if (!readEntry(archive.get(), static_cast<zip_uint64_t>(i), kMaxTotalSize - total, entry, problem))
            return result;
        total += entry.data.size();
        entries.push_back(std::move(entry));
    }
    // Handed over only once the last entry has read back, so the early returns above give an
    // archive without entries.
    result.entries_ = std::move(entries);
    return result;
}

std::vector<ZipArchive::Listed> ZipArchive::list(const void* bytes, std::size_t size, std::string& problem) {
    problem.clear();
    ArchivePtr archive = openFromMemory(bytes, size, problem);
    if (!archive) return {};
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        problem = "zip: the directory cannot be read";
        return {};
    }
    std::vector<Listed> listed;
    listed.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 || !stat.name ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC)) {
            problem = format("zip: entry %llu has no readable header", static_cast<unsigned long long>(index));
            return {};
        }
        // The name pointer belongs to the archive, so it is copied into a string before the
        // archive closes on return.
        listed.push_back(Listed{stat.name, static_cast<std::uint64_t>(stat.size), stat.crc});
    }
    return listed;
}

}  // namespace engine
