/*
 * Replaces files so that a reader finds either the old contents or the new, never a half-written
 * mix, and clears up what interrupted writes leave behind. WriteFileAtomic fills a temporary
 * beside the target, flushes it and renames it over the target. The temporary's name carries the
 * writer's process id, which RemoveStaleTemporaries reads back to tell abandoned files from those
 * still in use. The naming in the one and the parsing in the other must change together.
 */
#include "engine/app/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/app/private_files.h"
#include "engine/base/regular_file.h"

namespace engine {
namespace {

// Temporaries are named ".<file>.tmp-<pid>-<n>".
constexpr std::string_view kTempMarker = ".tmp-";

// Reads errno, so call it before anything else can overwrite the failed call's value.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // A write may take only part of the data, so the loop drops what was accepted and goes on.
        // A signal before any byte was written just means trying again; other errors leave errno
        // for the caller's message.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The writer's process id in a temporary's name, or 0 when the name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // Searches from the end, because the file's own name may contain the marker too.
    // ".prefs.json.tmp-412-7" gives 412, while ".prefs.json.tmp-412-" has no counter and gives 0.
    const std::size_t marker = name.rfind(kTempMarker);
    if (marker == std::string_view::npos || marker < 2) return 0;
    const std::string_view rest = name.substr(marker + kTempMarker.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= rest.size()) return 0;
    long pid = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // The digits must run right up to the dash, so "12x-3" is refused. Zero and negative ids are
    // refused because kill() gives them the meaning of process groups.
    if (ec != std::errc() || p != rest.data() + dash || pid <= 0) return 0;
    unsigned n = 0;
    auto [q, ec2] = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), n);
    if (ec2 != std::errc() || q != rest.data() + rest.size()) return 0;
    return static_cast<pid_t>(pid);
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string why;
    if (!CreatePrivateFolders(dir, &why)) return Fail(error, why);

    // A replaced file keeps its mode; a new one is the player's alone.
    mode_t mode = 0600;
    struct stat existing {};
    const bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (keepMode) mode = existing.st_mode & 07777;

    // Unique per process and call, so concurrent writers never share a temporary.
    static std::atomic<unsigned> counter{0};
    // Kept in the target's own folder because rename cannot cross file systems.
    const fs::path tmp = dir / ("." + path.filename().string() + std::string(kTempMarker) +
                                std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    // O_EXCL makes the open fail if the name exists, so a leftover file or link is not written
    // through.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(error, ErrnoText(("cannot create " + tmp.string()).c_str()));

    std::string failure;
    // Set through fchmod because the mode given to open is cut down by the umask.
    if (keepMode && ::fchmod(fd, mode) != 0) {
        failure = ErrnoText("cannot keep the file's mode");
    } else if (!WriteAll(fd, contents)) {
        failure = ErrnoText("write failed");
    } else if (::fsync(fd) != 0) {
        failure = ErrnoText("fsync failed");
    }
    // Closes on every path, but keeps an earlier failure's message. The rename happens only after
    // a successful fsync and close, so the target is not replaced by data that failed to reach the
    // disk.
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
    // Best effort: the new contents are already in place, so a failure here is not reported.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that is missing or cannot be opened counts as nothing removed.
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const pid_t owner = TemporaryOwner(entry.path().filename().native());
        // Our own temporaries may belong to a write under way on another thread.
        if (owner == 0 || owner == ::getpid()) continue;
        // A writer still running (another copy of the game) may be about to rename it.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        // Signal 0 sends nothing and only tests for the process, so from here on the owner is
        // known to be gone. A process we may not signal gives EPERM and was skipped as running.
        if (!entry.is_regular_file(ec)) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> ReadFileToString(const std::filesystem::path& path, std::size_t maxBytes) {
    return ReadRegularFile(path, maxBytes);
}

}  // namespace engine
