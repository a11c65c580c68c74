/*
 * Reads and replaces whole files through POSIX descriptors, retrying calls that a signal
 * interrupts and reporting failure as a plain false.
 */
#include "mirokan-script/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mirokan_script {

namespace {

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// On failure out is left empty.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return false;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // One read of the size the file has; a pipe, or a file that grows meanwhile, reads on to its end.
    std::size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    // The spare byte lets the end show without growing the buffer: a 10-byte file gets 11, the
    // first read fills 10 and the second returns 0.
    out.resize(capacity);
    std::size_t size = 0;
    while (true) {
        if (size == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(file.fd, out.data() + size, out.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return false;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    out.resize(size);
    return true;
}

bool writeFileReplacing(const std::string& path, const void* data, std::size_t size) {
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of nothing counts as failure, or the loop could spin forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    // mkstemp creates the file readable by its owner alone.
    if (::fchmod(fd, 0644) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    // Last step, reached only when all before it succeeded; until then path still names the old
    // file.
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace mirokan_script
