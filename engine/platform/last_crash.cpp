// The last run's crash report: see last_crash.h.
#include "engine/platform/last_crash.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::string TakeUntoldCrashReport(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string newest; // file name; report names sort by the time they were written
    // A failed open or step sets ec and ends the scan without throwing, so a missing folder simply
    // leaves newest empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The prefix and suffix take 10 characters, so "crash-.txt" with nothing between them is
        // rejected.
        if (name.size() > 10 && name.rfind("crash-", 0) == 0 &&
            name.compare(name.size() - 4, 4, ".txt") == 0 && it->is_regular_file(ec) &&
            name > newest)
            newest = name;
    }
    if (newest.empty())
        return {};
    const std::string toldPath = (fs::path(folder) / kToldCrashFile).string();
    std::string told;
    ReadWholeFile(toldPath, told, 4096);
    // The mark is written with a trailing newline, which must go before the names can match.
    while (!told.empty() && (told.back() == '\n' || told.back() == '\r'))
        told.pop_back();
    // Just the newest name is compared; older reports that were never told are passed over.
    if (told == newest)
        return {};
    std::string error;
    if (!WriteFileAtomically(toldPath, newest + "\n", &error))
        Log::Warning("crash: cannot note that the report {} was told ({}); it is told again at "
                     "the next start",
                     newest, error);
    return (fs::path(folder) / newest).string();
}

} // namespace engine
