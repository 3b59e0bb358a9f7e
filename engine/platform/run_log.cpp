// Run log files: see run_log.h.
#include "engine/platform/run_log.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

std::string RunFileName(const std::string& prefix, const std::string& extension, std::time_t when) {
    // UTC: a local stamp goes back with a move west or the end of daylight saving time, and
    // the newest file would no longer sort last.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return prefix + "-" + stamp + "-" + std::to_string(::getpid()) + extension;
}

namespace {

bool Digits(std::string_view text, std::size_t count, std::uint64_t& value) {
    if (text.size() < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<RunFileStamp> RunFileStampOf(std::string_view name, std::string_view prefix,
                                           std::string_view extension) {
    if (name.size() <= prefix.size() + 1 + extension.size() ||
        name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '-' ||
        name.substr(name.size() - extension.size()) != extension)
        return std::nullopt;
    std::string_view rest =
        name.substr(prefix.size() + 1, name.size() - prefix.size() - 1 - extension.size());
    // "YYYYMMDDTHHMMSSZ-<pid>", or an older build's "YYYYMMDD-HHMMSS-<pid>".
    std::uint64_t date = 0, clock = 0;
    if (!Digits(rest, 8, date) || rest.size() < 9)
        return std::nullopt;
    const bool utc = rest[8] == 'T';
    if (!utc && rest[8] != '-')
        return std::nullopt;
    rest.remove_prefix(9);
    if (!Digits(rest, 6, clock))
        return std::nullopt;
    rest.remove_prefix(6);
    if (utc) {
        if (rest.empty() || rest[0] != 'Z')
            return std::nullopt;
        rest.remove_prefix(1);
    }
    if (rest.size() < 2 || rest.size() > 11 || rest[0] != '-' || rest[1] == '0')
        return std::nullopt;
    rest.remove_prefix(1);
    std::uint64_t pid = 0;
    if (!Digits(rest, rest.size(), pid))
        return std::nullopt;
    return RunFileStamp{date * 1000000 + clock, pid};
}

int PruneRunFiles(const std::string& folder, const std::string& prefix,
                  const std::string& extension, int keep, const std::string& current) {
    // Opened without following a link, and every removal relative to it: a folder swapped for
    // a link meanwhile cannot point the removals elsewhere.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            Log::Warning("\"{}\" is a link to another folder; its old {}-…{} files are not "
                         "pruned (they may not be the game's)",
                         folder, prefix, extension);
        return 0;
    }
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return 0;
    }
    struct RunFile {
        RunFileStamp stamp;
        std::string name;
    };
    const std::string currentName = current.empty() ? "" : fs::path(current).filename().string();
    std::vector<RunFile> files;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const auto stamp = RunFileStampOf(name, prefix, extension);
        // An empty file is a run that has just started (or a crash report opened ahead): not
        // counted, and not removed from under that run. This run's own counts, empty or not.
        struct stat st {};
        if (stamp && ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && (st.st_size > 0 || name == currentName))
            files.push_back({*stamp, std::string(name)});
    }
    int removed = 0;
    if (static_cast<int>(files.size()) > keep) {
        std::sort(files.begin(), files.end(),
                  [](const RunFile& a, const RunFile& b) { return a.stamp < b.stamp; });
        // Runs started in the same second sort by process id, so this run's own file may come
        // first: it is always kept, and counts among the `keep`.
        std::size_t excess = files.size() - static_cast<std::size_t>(std::max(keep, 0));
        for (std::size_t i = 0; i < files.size() && excess > 0; ++i) {
            if (files[i].name == currentName)
                continue;
            if (::unlinkat(dir, files[i].name.c_str(), 0) == 0)
                ++removed;
            --excess;
        }
    }
    ::closedir(listing); // closes `dir` too
    return removed;
}

RunLog::RunLog(const std::string& folder, const std::string& prefix, int keep) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Warning("log: cannot make the log folder \"{}\" ({}); this run keeps no log file",
                     folder, ec.message());
        return;
    }
    const std::string path = (fs::path(folder) / RunFileName(prefix, ".log")).string();
    auto sink = std::make_shared<FileSink>(path);
    if (!sink->IsOpen()) {
        Log::Warning("log: cannot write \"{}\"; this run keeps no log file", path);
        return;
    }
    // Set only once the file is open, so a non-null `sink_` means attached, which the destructor
    // relies on.
    sink_ = std::move(sink);
    path_ = path;
    Log::AddSink(sink_);
    PruneRunFiles(folder, prefix, ".log", keep, path_);
}

RunLog::~RunLog() {
    if (sink_)
        Log::RemoveSink(sink_);
}

} // namespace engine
