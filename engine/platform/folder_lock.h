// An advisory lock (flock) on a lock file, so that processes sharing a folder take turns at
// reading and replacing a file there. The kernel lets go when the holder dies, so a killed game
// never leaves the folder locked; the lock file itself stays (removing it would let two
// processes lock two different files of one name).
#pragma once

#include <chrono>
#include <string>

namespace engine {

/// The lock on one lock file, taken and let go around each read-modify-write.
class FolderLock {
public:
    enum class Result {
        Held,        ///< taken
        Busy,        ///< another process (or another FolderLock) held it for the whole wait
        NoFolder,    ///< the lock file cannot be created: the folder is missing or read-only
        Unavailable, ///< something else holds its name, or the file system cannot lock
    };

    /// The lock file at `path`; opened (created when missing) on the first Take.
    explicit FolderLock(std::string path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Takes the lock, waiting up to `wait` for a holder to let go.
    Result Take(std::chrono::milliseconds wait);
    /// Lets go (nothing when not held).
    void Release();

    const std::string& path() const { return path_; }
    /// Why the last Take was Unavailable or NoFolder.
    const std::string& problem() const { return problem_; }

private:
    // 0, or the errno of the failed open.
    int Open();

    std::string path_;
    std::string problem_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace engine
