// Run log files: see run_log.h.
#include "engine/platform/run_log.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

// Date and time run from year to second in fixed-width, zero-padded fields, so string order is
// time order. The process id keeps apart two processes started in the same second.
std::string RunFileName(const std::string& prefix, const std::string& extension) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // A stamp such as "20250131-090507" takes 15 characters and the terminator, well within the
    // buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return prefix + "-" + stamp + "-" + std::to_string(::getpid()) + extension;
}

int PruneRunFiles(const std::string& folder, const std::string& prefix,
                  const std::string& extension, int keep, const std::string& current) {
    std::error_code ec;
    std::vector<fs::path> files;
    // Errors go to `ec` instead of being thrown: a folder that cannot be listed gives no files and
    // the result 0.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // At least one character must stand between prefix and extension, which also keeps the
        // subtraction below from wrapping. For "game" and ".log" a name needs more than 9
        // characters, so "game-.log" is passed over.
        if (name.size() > prefix.size() + 1 + extension.size() &&
            name.compare(0, prefix.size() + 1, prefix + "-") == 0 &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            files.push_back(it->path());
    }
    if (static_cast<int>(files.size()) <= keep)
        return 0;
    std::sort(files.begin(), files.end());
    // Runs started in the same second sort by process id, so this run's own file may come
    // first: it is always kept, and counts among the `keep`.
    int removed = 0;
    // A negative `keep` counts as 0, as the cast would otherwise wrap. With 12 files and `keep` 10
    // the excess is 2; if the oldest is `current`, the second and third go instead.
    std::size_t excess = files.size() - static_cast<std::size_t>(std::max(keep, 0));
    for (std::size_t i = 0; i < files.size() && excess > 0; ++i) {
        if (!current.empty() && files[i] == fs::path(current))
            continue;
        if (fs::remove(files[i], ec))
            ++removed;
        // The attempt counts, not its success: a file that cannot be removed does not cost a newer
        // one its place.
        --excess;
    }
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
