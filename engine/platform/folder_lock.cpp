// The lock of a shared folder: see folder_lock.h.
#include "engine/platform/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FolderLock::FolderLock(std::string path) : path_(std::move(path)) {}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // lets go of the lock too
}

int FolderLock::Open() {
    if (fd_ >= 0)
        return 0;
    // No link followed and nothing truncated: a name planted here changes no file elsewhere.
    const int fd =
        ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        problem_ = std::strerror(e);
        return e;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem_ = "not a regular file";
        return EINVAL;
    }
    fd_ = fd;
    return 0;
}

FolderLock::Result FolderLock::Take(std::chrono::milliseconds wait) {
    if (held_)
        return Result::Held;
    if (const int e = Open(); e != 0) {
        return e == ENOENT || e == ENOTDIR || e == EACCES || e == EROFS || e == EPERM
                   ? Result::NoFolder
                   : Result::Unavailable;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return Result::Held;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            problem_ = std::strerror(errno);
            return Result::Unavailable;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Result::Busy;
        // A save takes a millisecond or two; polling keeps the wait bounded.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FolderLock::Release() {
    if (!held_)
        return;
    ::flock(fd_, LOCK_UN);
    held_ = false;
}

} // namespace engine
