#include "engine/platform/atomic_file.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

} // namespace

std::string TempPathFor(const std::string& path) {
    return path + ".tmp";
}

bool WriteTempFile(const std::string& tempPath, std::string_view contents) {
    std::FILE* f = std::fopen(tempPath.c_str(), "wb");
    if (!f) {
        Log::Error("could not create '{}': {}", tempPath, std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = std::fflush(f) == 0 && ok;
    // The data must be on disk before the rename makes it the file; otherwise a power cut can
    // leave a renamed but empty file.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    const int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Log::Error("could not write '{}': {}", tempPath, std::strerror(savedErrno));
        std::remove(tempPath.c_str());
    }
    return ok;
}

bool CommitTempFile(const std::string& tempPath, const std::string& path) {
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        Log::Error("could not replace '{}' with '{}': {}", path, tempPath, std::strerror(errno));
        return false;
    }
    // Make the rename itself durable; failing to sync the folder is harmless.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    const std::string temp = TempPathFor(path);
    if (!WriteTempFile(temp, contents))
        return false;
    if (!CommitTempFile(temp, path)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

} // namespace engine
