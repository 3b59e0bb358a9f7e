#include "engine/platform/atomic_file.h"

#include "engine/core/log.h"

#include <fmt/format.h>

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

// True when something other than a regular file (a folder, a FIFO, a link) holds `path`.
bool TakenByNonFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

std::string TempPathFor(const std::string& path) {
    return path + ".tmp";
}

bool WriteTempFile(const std::string& tempPath, std::string_view contents, std::string* error) {
    // O_NOFOLLOW: a link planted at the temporary name must not redirect the write elsewhere;
    // O_NONBLOCK: a FIFO there must not hang the save.
    const int fd = ::open(tempPath.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(error,
                    fmt::format("could not create '{}': {}", tempPath, std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, fmt::format("could not create '{}': not a regular file", tempPath));
    }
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
    std::string temp = TempPathFor(path);
    if (TakenByNonFile(temp)) {
        // The usual name is blocked (a folder, a link): a fresh one beside it.
        std::string pattern = temp + ".XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return Fail(error,
                        fmt::format("could not create '{}': {}", pattern, std::strerror(errno)));
        temp = pattern;
        if (!WriteAndClose(fd, temp, contents, error))
            return false;
    } else if (!WriteTempFile(temp, contents, error)) {
        return false;
    }
    if (!CommitTempFile(temp, path, error)) {
        ::unlink(temp.c_str());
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
