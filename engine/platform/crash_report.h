// Crash reports: on a fatal signal (segmentation fault, abort, bus error, illegal instruction,
// floating-point trap) or std::terminate, a backtrace is written to a file in the player's crash
// folder and one line on standard error says where. The file is created at install time (and
// removed at a normal exit, unused); when it cannot be written (a full disk) the backtrace goes
// to standard error and no empty report is left. Process-wide, like the signals it handles.
#pragma once

#include <string>

namespace engine {

/// Where and what the crash report writes.
struct CrashReportSettings {
    /// Folder of the report files ("crash-YYYYMMDDTHHMMSSZ-<pid>.txt", UTC); created now.
    std::string folder;
    /// A line at the top of every report (the version and commit).
    std::string header;
    /// Reports kept in the folder; older ones are removed when the handler is installed, and so
    /// are the empty ones of runs that have ended.
    int keep = 10;
};

/// Installs the handlers and opens this run's report file; call once at start, after the log is
/// set up. False (one warning) when the folder or the file cannot be made: crashes then still
/// print their backtrace on standard error.
bool InstallCrashReport(const CrashReportSettings& settings);

/// The folder the handlers write to; empty before InstallCrashReport.
const std::string& CrashReportFolder();

} // namespace engine
