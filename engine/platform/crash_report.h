// Crash reports: on a fatal signal (segmentation fault, abort, bus error, illegal instruction,
// floating-point trap) or std::terminate, a backtrace is written to a file in the player's crash
// folder and one line on standard error says where. Process-wide, like the signals it handles.
#pragma once

#include <string>

namespace engine {

/// Where and what the crash report writes.
struct CrashReportSettings {
    /// Folder of the report files ("crash-YYYYMMDDTHHMMSSZ-<pid>.txt", UTC); created now.
    std::string folder;
    /// A line at the top of every report (the version and commit).
    std::string header;
    /// Reports kept in the folder; older ones are removed when the handler is installed.
    int keep = 10;
};

/// Installs the handlers; call once at start, after the log is set up. False (one warning) when
/// the folder cannot be made: crashes then still print their backtrace on standard error.
bool InstallCrashReport(const CrashReportSettings& settings);

/// The folder the handlers write to; empty before InstallCrashReport.
const std::string& CrashReportFolder();

} // namespace engine
