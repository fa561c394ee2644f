/*
 * Opens a path read-only, accepts it only when the descriptor turns out to be a regular file, and
 * can read it whole into a string up to a byte limit. ReadRegularFile builds on OpenRegularFile
 * and passes the error pointer down, so a failed open has already left its reason. The error text
 * is written on failure only, and a null pointer drops it.
 */
#include "engine/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::string ErrnoReason(int err) {
    if (err == ENOENT) return "does not exist";
    return std::string("cannot be read (") + std::strerror(err) + ")";
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, std::string* error) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoReason(errno));
        return -1;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file tested is the file later read
    // even if the path is replaced in between.
    if (::fstat(fd, &st) != 0) {
        SetError(error, ErrnoReason(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never block; clear the flag anyway so the descriptor behaves as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, ErrnoReason(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Counts the bytes actually read, so a file that grows meanwhile still stops at the limit.
        // With maxBytes 20000, reads of 16384 and 3616 pass, and one more byte fails.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            SetError(error, "is larger than " + std::to_string(maxBytes) + " bytes");
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace engine
