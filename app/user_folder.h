// The player's own folder (preferences, logs, crash reports, screenshots) and the run's log
// file and crash handler in it.
#pragma once

#include "engine/platform/run_log.h"

#include <memory>
#include <string>

namespace app {

struct Options;

/// Run logs kept in logs/ (this one included).
inline constexpr int kRunLogsKept = 5;

/// The publisher's name from <content>/config/app.json ("companyName"); "Gunstand" without one.
std::string CompanyName(const std::string& contentDir);

/// The player's folder: --user-dir, else $GUNSTAND_USER_DIR, else SDL's pref path for
/// (company, "Gunstand") where the window layer is built, else
/// ${XDG_DATA_HOME:-~/.local/share}/<company>/Gunstand. Ends without a separator; empty when
/// none can be had.
std::string UserFolder(const Options& options, const std::string& company);

/// What a run keeps in the player's folder while it lasts.
struct UserFiles {
    std::string folder;
    std::unique_ptr<engine::RunLog> log;
    /// The crash report a previous run left that no start had told of (empty: none).
    std::string untoldCrash;
};

/// Opens this run's log file in <folder>/logs (keeping the last kRunLogsKept), tells of a crash
/// report no start has told of yet (one warning, once per report) and installs the crash report
/// into <folder>/crashes. An empty folder: none of them (one warning).
UserFiles StartUserFiles(const std::string& folder);

} // namespace app
