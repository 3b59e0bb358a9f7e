// The player's folders: see user_folder.h.
#include "app/user_folder.h"

#include "app/options.h"
#include "app/version.h"
#include "engine/core/log.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/last_crash.h"
#include "engine/reflect/field_codec.h"

#if defined(__ANDROID__) && defined(GUNSTAND_HAS_WINDOW)
#include "engine/platform/sdl/sdl_platform.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProductName = "Gunstand";
constexpr const char* kDefaultCompany = "Gunstand";
// The folder's name in each XDG base folder.
constexpr const char* kFolderName = "gunstand";

// A lone "/" stays, so the root never turns into an empty path, which callers take as no folder;
// "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An XDG base folder: the variable when it is an absolute path (the XDG rule: a relative one is
// ignored), else HOME's `fallback`; empty without either.
std::string XdgBase(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return WithoutTrailingSlash(value);
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithoutTrailingSlash(home) + "/" + fallback;
    return {};
}

// Where each entry of the old folder belongs.
const std::string& NewHomeOf(const std::string& name, const UserFolders& folders) {
    // preferences.json and what its saves leave beside it (.damaged copies kept aside).
    if (name.rfind("preferences.json", 0) == 0 || name == "gamecontrollerdb.txt")
        return folders.config;
    if (name == "logs" || name == "crashes")
        return folders.state;
    return folders.data; // screenshots/, and whatever else a player kept there
}

// Moves one file or folder to `to` (which must not exist): a rename, or across file systems a
// copy that is removed again when it fails. False with the reason in `why`.
bool MoveEntry(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec)
        return why = "cannot make " + to.parent_path().string() + ": " + ec.message(), false;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return why = "cannot move " + from.string() + " to " + to.string() + ": " + ec.message(),
               false;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
        fs::remove_all(from, ec);
    if (ec) {
        std::error_code ignored;
        if (fs::exists(from, ignored))
            fs::remove_all(to, ignored); // the old one stays whole; no half copy beside it
        return why = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message(),
               false;
    }
    return true;
}

// Moves `from` into the folder `to`: a folder that is already there too is merged entry by
// entry. Returns the entries left behind; the first reason goes to `why`.
int MoveInto(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    const auto status = fs::symlink_status(to, ec);
    if (!fs::exists(status))
        return MoveEntry(from, to, why) ? 0 : 1;
    if (fs::is_directory(status) && !fs::is_symlink(status) &&
        fs::is_directory(fs::symlink_status(from, ec))) {
        int left = 0;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        for (const fs::path& entry : entries)
            left += MoveInto(entry, to / entry.filename(), why);
        if (left == 0)
            fs::remove(from, ec);
        return left;
    }
    if (why.empty())
        why = to.string() + " is there already";
    return 1;
}

} // namespace

std::string CompanyName(const std::string& contentDir) {
    const std::string path = contentDir + "/config/app.json";
    std::string text;
    if (!engine::Files().Read(path, text))
        return kDefaultCompany;
    // Exceptions are off and comments in the JSON allowed: malformed text comes back as a
    // discarded value, tested below, instead of throwing.
    const engine::Json j = engine::Json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("gunstand: {} is not a JSON object; using the company name \"{}\"", path,
                           kDefaultCompany);
        return kDefaultCompany;
    }
    // An absent, non-string or empty name takes the default silently, as an unreadable file does;
    // only broken JSON and unusable names are logged.
    const auto it = j.find("companyName");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        return kDefaultCompany;
    // It names a folder under the player's data folder: it must stay one folder there.
    const std::string name = it->get<std::string>();
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    const bool control = std::any_of(name.begin(), name.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." || control) {
        engine::Log::Error("gunstand: {}: companyName \"{}\" is not a folder name (no slashes, "
                           "no \"..\"); using \"{}\"",
                           path, name, kDefaultCompany);
        return kDefaultCompany;
    }
    return name;
}

UserFolders FindUserFolders(const Options& options, const std::string& company) {
    UserFolders folders;
    std::string single = options.userDir;
    if (const char* env = std::getenv("GUNSTAND_USER_DIR"); single.empty() && env && *env)
        single = env;
#if defined(__ANDROID__) && defined(GUNSTAND_HAS_WINDOW)
    // A phone has one folder of the app's own and no XDG.
    if (single.empty())
        single = engine::sdl::SdlPlatform::PrefPath(company, kProductName);
#endif
    if (!single.empty()) {
        folders.config = folders.state = folders.data = WithoutTrailingSlash(single);
        folders.single = true;
        return folders;
    }
    const std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    const std::string state = XdgBase("XDG_STATE_HOME", ".local/state");
    const std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
    if (config.empty() || state.empty() || data.empty())
        return folders;
    folders.config = config + "/" + kFolderName;
    folders.state = state + "/" + kFolderName;
    folders.data = data + "/" + kFolderName;
    folders.old = data + "/" + company + "/" + kProductName; // SDL's pref path on Linux
    return folders;
}

bool MoveOldPlayerFiles(const UserFolders& folders) {
    if (folders.old.empty() || folders.single)
        return true;
    std::error_code ec;
    const fs::path old(folders.old);
    if (!fs::is_directory(fs::symlink_status(old, ec)))
        return true;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) {
        engine::Log::Warning("gunstand: the player's files of an older version in {} were not "
                             "moved ({}); they stay there",
                             folders.old, ec.message());
        return false;
    }
    int left = 0;
    std::string why;
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        // The lock file holds nothing, and a new one is made beside the moved preferences.
        if (name == "preferences.json.lock") {
            fs::remove(entry, ec);
            continue;
        }
        left += MoveInto(entry, fs::path(NewHomeOf(name, folders)) / name, why);
    }
    if (left > 0) {
        engine::Log::Warning("gunstand: {} of the player's files of an older version stay in {} "
                             "({}); move them by hand to {}, {} or {}",
                             left, folders.old, why, folders.config, folders.state, folders.data);
        return false;
    }
    fs::remove(old, ec);
    fs::remove(old.parent_path(), ec); // the company folder, when nothing else is in it
    if (!entries.empty())
        engine::Log::Info("gunstand: moved the player's files of an older version from {} to {}, "
                          "{} and {}",
                          folders.old, folders.config, folders.state, folders.data);
    return true;
}

UserFiles StartUserFiles(const UserFolders& folders) {
    UserFiles files;
    files.folders = folders;
    if (folders.state.empty()) {
        engine::Log::Warning("gunstand: no folder for the player's files (HOME is not set?); "
                             "no log file and no crash reports");
        return files;
    }
    files.log = std::make_unique<engine::RunLog>(folders.state + "/logs", "gunstand", kRunLogsKept);
    engine::Log::Info("gunstand: {}; log file {}", VersionLine(),
                      files.log->path().empty() ? "none" : files.log->path());
    // After the log opens, so the move is in it; before the crash folder is read, so an older
    // build's last report is still told.
    MoveOldPlayerFiles(folders);
    files.untoldCrash = engine::TakeUntoldCrashReport(folders.state + "/crashes");
    if (!files.untoldCrash.empty())
        engine::Log::Warning("gunstand: the last run crashed; its report is {}", files.untoldCrash);
    engine::InstallCrashReport({folders.state + "/crashes", VersionLine(), 10});
    return files;
}

} // namespace app
