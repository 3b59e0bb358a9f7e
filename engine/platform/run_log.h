// Files kept per run in a folder of the player's: the run's log file (every line logged) and the
// pruning that keeps only the last few runs' files.
#pragma once

#include "engine/core/log.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A run's log file, attached to the log while the object lives.
class RunLog {
public:
    /// Creates `folder` if needed, opens "<prefix>-YYYYMMDDTHHMMSSZ-<pid>.log" there, attaches it
    /// to the log, and removes the oldest such files beyond `keep` (this run's included). On
    /// failure one warning says why and the run goes on without a log file.
    RunLog(const std::string& folder, const std::string& prefix, int keep);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// The file's path; empty when none could be opened.
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<FileSink> sink_;
    std::string path_;
};

/// A file name for this run: "<prefix>-YYYYMMDDTHHMMSSZ-<pid><extension>", the time `when` in
/// UTC, so names sort by time whatever the time zone or daylight saving time did meanwhile.
std::string RunFileName(const std::string& prefix, const std::string& extension,
                        std::time_t when = std::time(nullptr));

/// When and by which process a run file was made, as its name says; orders run files.
struct RunFileStamp {
    std::uint64_t time = 0; ///< YYYYMMDDHHMMSS as a number
    std::uint64_t pid = 0;
    auto operator<=>(const RunFileStamp&) const = default;
};

/// The stamp of `name` when it is one RunFileName makes for `prefix` and `extension`, exactly
/// (or an older build's "<prefix>-YYYYMMDD-HHMMSS-<pid><extension>"); nothing for any other
/// name, however alike.
std::optional<RunFileStamp> RunFileStampOf(std::string_view name, std::string_view prefix,
                                           std::string_view extension);

/// Removes the oldest run files of `folder` (regular files, not empty, whose whole name
/// RunFileStampOf takes for `prefix` and `extension`) so that at most `keep` remain, by their
/// stamps, never the file `current` (this run's). Nothing else is touched, and nothing at all when
/// `folder` is a link (one warning: its files may be anyone's). Returns how many were removed.
int PruneRunFiles(const std::string& folder, const std::string& prefix,
                  const std::string& extension, int keep, const std::string& current = {});

} // namespace engine
