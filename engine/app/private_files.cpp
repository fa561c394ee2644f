/*
 * Creates folders and files that only their owner can access, and appends text to regular files.
 * Appending first makes the missing parent folders, then opens, checks and writes through one
 * descriptor. Failures go through one helper that fills the optional reason and returns false.
 */
#include "engine/app/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

}  // namespace

bool CreatePrivateFolders(const std::filesystem::path& folder, std::string* error) {
    // The missing folders, deepest first, then made from the top down.
    std::vector<std::filesystem::path> missing;
    // For /home/u/a/b with /home/u present, this collects a/b, then a, and stops. A relative path
    // ends at the empty parent; the root is its own parent and needs the check at the end of the
    // loop.
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return Fail(error, p.string() + " is not a folder");
            break;
        }
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder since the stat, or a
        // trailing slash may have listed it twice.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(error, "cannot create " + it->string() + ": " + std::strerror(errno));
    }
    return true;
}

bool CreatePrivateFile(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL makes open fail with EEXIST on an existing file, which counts as success here; a new
    // file succeeds if its close does.
    if (fd < 0 ? errno == EEXIST : ::close(fd) == 0) return true;
    return Fail(error, "cannot create " + path.string() + ": " + std::strerror(errno));
}

bool AppendToFile(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    if (path.has_parent_path() && !CreatePrivateFolders(path.parent_path(), error)) return false;
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENXIO) return Fail(error, path.string() + " is not a regular file");  // a FIFO
    if (fd < 0) return Fail(error, "cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat st {};
    // Checks the open descriptor, not the path, so what is tested is what gets written. This also
    // catches a FIFO that has a reader and therefore opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, path.string() + " is not a regular file");
    }
    std::string failure;
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "cannot write " + path.string() + ": " + std::strerror(errno);
            break;
        }
        // A write may take only part of the data; the rest goes round again.
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    // close can report a delayed write error. An earlier failure keeps its own message.
    if (::close(fd) != 0 && failure.empty())
        failure = "cannot write " + path.string() + ": " + std::strerror(errno);
    return failure.empty() || Fail(error, failure);
}

}  // namespace engine
