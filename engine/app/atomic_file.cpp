#include "engine/app/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Fail(error, "cannot create " + dir.string() + ": " + ec.message());

    // Unique per process and call, so concurrent writers never share a temporary.
    static std::atomic<unsigned> counter{0};
    const fs::path tmp = dir / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter.fetch_add(1)));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, ErrnoText(("cannot create " + tmp.string()).c_str()));

    std::string failure;
    if (!WriteAll(fd, contents)) {
        failure = ErrnoText("write failed");
    } else if (::fsync(fd) != 0) {
        failure = ErrnoText("fsync failed");
    }
    if (::close(fd) != 0 && failure.empty()) failure = ErrnoText("close failed");
    if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failure = ErrnoText(("cannot rename onto " + path.string()).c_str());
    }
    if (!failure.empty()) {
        ::unlink(tmp.c_str());
        return Fail(error, failure);
    }

    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> ReadFileToString(const std::filesystem::path& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    char buf[16384];
    while (in.read(buf, sizeof(buf)) || in.gcount() > 0) {
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        if (out.size() > maxBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return out;
}

}  // namespace engine
