// Files kept per run in a folder of the player's: the run's log file (every line logged) and the
// pruning that keeps only the last few runs' files.
#pragma once

#include "engine/core/log.h"

#include <memory>
#include <string>

namespace engine {

/// A run's log file, attached to the log while the object lives.
class RunLog {
public:
    /// Creates `folder` if needed, opens "<prefix>-YYYYMMDD-HHMMSS-<pid>.log" there, attaches it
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

/// A file name for this run: "<prefix>-YYYYMMDD-HHMMSS-<pid><extension>" (local time), which
/// sorts by start time.
std::string RunFileName(const std::string& prefix, const std::string& extension);

/// Removes the oldest files of `folder` named "<prefix>-…<extension>" so that at most `keep`
/// remain (by name, which RunFileName makes chronological to the second), never the file
/// `current` (this run's). Returns how many were removed.
int PruneRunFiles(const std::string& folder, const std::string& prefix,
                  const std::string& extension, int keep, const std::string& current = {});

} // namespace engine
