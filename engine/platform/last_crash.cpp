// The last run's crash report: see last_crash.h.
#include "engine/platform/last_crash.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/run_log.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace engine {

std::string TakeUntoldCrashReport(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string newest;
    RunFileStamp newestStamp;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto stamp = RunFileStampOf(name, "crash", ".txt");
        // An empty one is a report opened at a run's start and never written: nothing to tell.
        std::error_code fileEc;
        if (stamp && (newest.empty() || newestStamp < *stamp) &&
            it->symlink_status(fileEc).type() == fs::file_type::regular &&
            it->file_size(fileEc) > 0 && !fileEc) {
            newest = name;
            newestStamp = *stamp;
        }
    }
    if (newest.empty())
        return {};
    // Told already when the mark names it or a later one (by the stamps: UTC, then the pid).
    const std::string toldPath = (fs::path(folder) / kToldCrashFile).string();
    std::string told;
    ReadWholeFile(toldPath, told, 4096);
    while (!told.empty() && (told.back() == '\n' || told.back() == '\r'))
        told.pop_back();
    if (const auto toldStamp = RunFileStampOf(told, "crash", ".txt");
        toldStamp && !(*toldStamp < newestStamp))
        return {};
    std::string error;
    if (!WriteFileAtomically(toldPath, newest + "\n", &error))
        Log::Warning("crash: cannot note that the report {} was told ({}); it is told again at "
                     "the next start",
                     newest, error);
    return (fs::path(folder) / newest).string();
}

} // namespace engine
