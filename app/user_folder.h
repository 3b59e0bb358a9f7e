// The player's own folders (preferences, window state, logs, crash reports, screenshots), the
// move of an older build's folder into them, and the run's log file and crash handler.
//
// Sections: UserFolders (where), MoveOldPlayerFiles (the move), StartUserFiles (the run's files).
#pragma once

#include "engine/platform/run_log.h"

#include <memory>
#include <string>

namespace app {

struct Options;

/// Run logs kept in logs/ (this one included).
inline constexpr int kRunLogsKept = 5;

/// The publisher's name from <content>/config/app.json ("companyName"); "Gunstand" without one.
/// Older builds named the player's folder after it.
std::string CompanyName(const std::string& contentDir);

/// Where the player's files go. Each ends without a separator; all empty when none can be had
/// (no HOME).
struct UserFolders {
    /// preferences.json, gamecontrollerdb.txt: $XDG_CONFIG_HOME/gunstand (~/.config/gunstand).
    std::string config;
    /// logs/, crashes/, window.json: $XDG_STATE_HOME/gunstand (~/.local/state/gunstand).
    std::string state;
    /// screenshots/: $XDG_DATA_HOME/gunstand (~/.local/share/gunstand).
    std::string data;
    /// The folder older builds kept everything in (SDL's pref path,
    /// ${XDG_DATA_HOME:-~/.local/share}/<company>/Gunstand); empty when there is nothing to move
    /// (one folder was named, or a phone).
    std::string old;
    /// True when the three are one folder: --user-dir or $GUNSTAND_USER_DIR (tests, demos, a
    /// portable copy), or a phone's app folder.
    bool single = false;
};

/// The player's folders: --user-dir, else $GUNSTAND_USER_DIR, as one folder; else, on the
/// desktop, the XDG folders (a variable that is unset, empty or not an absolute path falls back
/// to the usual folder under HOME); on a phone SDL's pref path for (company, "Gunstand").
UserFolders FindUserFolders(const Options& options, const std::string& company);

/// Moves what an older build left in `folders.old` into the new folders: preferences.json and
/// gamecontrollerdb.txt to config, logs/ and crashes/ to state, screenshots/ and anything else
/// to data; then removes the old folder (and its company folder) when empty. A file whose name
/// is taken in the new folder, or that cannot be moved, stays where it was, and one warning
/// names the old folder and the first reason. Nothing to move: nothing done, nothing logged.
/// True when nothing was left behind.
bool MoveOldPlayerFiles(const UserFolders& folders);

/// What a run keeps in the player's folders while it lasts.
struct UserFiles {
    UserFolders folders;
    std::unique_ptr<engine::RunLog> log;
    /// The crash report a previous run left that no start had told of (empty: none).
    std::string untoldCrash;
};

/// Opens this run's log file in <state>/logs (keeping the last kRunLogsKept), moves an older
/// build's files over (MoveOldPlayerFiles), tells of a crash report no start has told of yet
/// (one warning, once per report) and installs the crash report into <state>/crashes. No
/// folders: none of them (one warning).
UserFiles StartUserFiles(const UserFolders& folders);

} // namespace app
