#include "engine/platform/atomic_file.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool Fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    else
        Log::Error("{}", message);
    return false;
}

// Writes everything to `fd`, flushes it to disk and closes it; the file is removed on failure.
bool WriteAndClose(int fd, const std::string& name, std::string_view contents, std::string* error) {
    bool ok = true;
    int savedErrno = 0;
    std::size_t done = 0;
    while (ok && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            savedErrno = n < 0 ? errno : ENOSPC;
            ok = false;
        }
    }
    // The data must be on disk before the rename makes it the file; otherwise a power cut can
    // leave a renamed but empty file.
    if (ok && ::fsync(fd) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(name.c_str());
        return Fail(error,
                    fmt::format("could not write '{}': {}", name, std::strerror(savedErrno)));
    }
    return true;
}

// A planted name (a link, a folder) or a leftover of a dead process that had this pid: the
// next is taken. Beyond this many the folder is not fit for saving.
constexpr int kMaxTempNames = 1000;

// Creates `tempPath` as a new file of this save's own; -1 with errno set on failure.
int CreateTemp(const std::string& tempPath) {
    // O_EXCL: never an existing file or link, so never another save's file and never a write
    // through a link; O_NONBLOCK: nothing can make the open wait.
    const int fd = ::open(tempPath.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string TempPathFor(const std::string& path, long processId, int n) {
    return fmt::format("{}.{}.{}.tmp", path, processId, n);
}

std::string TempPathFor(const std::string& path) {
    return TempPathFor(path, static_cast<long>(::getpid()), 1);
}

bool IsTempNameOf(const std::string& path, std::string_view name) {
    const auto slash = path.find_last_of('/');
    const std::string_view file = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (name.size() <= file.size() + 1 || name.substr(0, file.size()) != file ||
        name[file.size()] != '.')
        return false;
    const std::string_view rest = name.substr(file.size() + 1);
    // Older builds: "<file>.tmp" and "<file>.tmp.XXXXXX".
    if (rest == "tmp" || (rest.size() == 10 && rest.substr(0, 4) == "tmp."))
        return true;
    // "<pid>.<n>.tmp"
    if (rest.size() < 8 || rest.substr(rest.size() - 4) != ".tmp")
        return false;
    const std::string_view numbers = rest.substr(0, rest.size() - 4);
    const auto dot = numbers.find('.');
    return dot != std::string_view::npos && AllDigits(numbers.substr(0, dot)) &&
           AllDigits(numbers.substr(dot + 1));
}

bool WriteTempFile(const std::string& tempPath, std::string_view contents, std::string* error) {
    const int fd = CreateTemp(tempPath);
    if (fd < 0)
        return Fail(error,
                    fmt::format("could not create '{}': {}", tempPath, std::strerror(errno)));
    return WriteAndClose(fd, tempPath, contents, error);
}

bool CommitTempFile(const std::string& tempPath, const std::string& path, std::string* error) {
    if (std::rename(tempPath.c_str(), path.c_str()) != 0)
        return Fail(error, fmt::format("could not replace '{}' with '{}': {}", path, tempPath,
                                       std::strerror(errno)));
    // Make the rename itself durable; failing to sync the folder is harmless.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
    const long pid = static_cast<long>(::getpid());
    std::string temp;
    int fd = -1;
    for (int n = 1; fd < 0 && n <= kMaxTempNames; ++n) {
        temp = TempPathFor(path, pid, n);
        fd = CreateTemp(temp);
        if (fd < 0 && errno != EEXIST)
            return Fail(error,
                        fmt::format("could not create '{}': {}", temp, std::strerror(errno)));
    }
    if (fd < 0)
        return Fail(error, fmt::format("could not create a temporary file for '{}': {} names "
                                       "beside it are taken",
                                       path, kMaxTempNames));
    if (!WriteAndClose(fd, temp, contents, error))
        return false;
    if (!CommitTempFile(temp, path, error)) {
        ::unlink(temp.c_str()); // this save's own: created new above
        return false;
    }
    return true;
}

std::string ReadFileProblem(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fmt::format("is larger than {} bytes", maxBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return "";
}

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer (it is refused just below).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A file that grows while read is held to the same limit.
            if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
                ok = false;
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace engine
