// The player's folder: see user_folder.h.
#include "app/user_folder.h"

#include "app/options.h"
#include "app/version.h"
#include "engine/core/log.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/last_crash.h"
#include "engine/reflect/field_codec.h"

#if defined(GUNSTAND_HAS_WINDOW)
#include "engine/platform/sdl/sdl_platform.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace app {

namespace {

// Settles where the player's files live and starts the run's log and crash report there. The
// company name read from the content becomes one level of the folder path, and that path is then
// handed to StartUserFiles. Bad or absent settings don't stop the run: the name falls back to the
// default, and an empty folder means a run without log or crash reports.
constexpr const char* kProductName = "Gunstand";
constexpr const char* kDefaultCompany = "Gunstand";

// A lone "/" stays, so the root never turns into an empty path, which callers take as no folder;
// "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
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

std::string UserFolder(const Options& options, const std::string& company) {
    if (!options.userDir.empty())
        return WithoutTrailingSlash(options.userDir);
    // A variable set to an empty string counts as unset, here and below.
    if (const char* env = std::getenv("GUNSTAND_USER_DIR"); env && *env)
        return WithoutTrailingSlash(env);
#if defined(GUNSTAND_HAS_WINDOW)
    // SDL's path ends with a separator, hence the trim; an empty result falls through to the
    // environment variables.
    if (std::string sdl = engine::sdl::SdlPlatform::PrefPath(company, kProductName); !sdl.empty())
        return WithoutTrailingSlash(sdl);
#endif
    // SDL's own rule on Linux, for builds without it.
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    // With HOME=/home/player, no XDG_DATA_HOME and company "Acme":
    // /home/player/.local/share/Acme/Gunstand.
    return WithoutTrailingSlash(base) + "/" + company + "/" + kProductName;
}

UserFiles StartUserFiles(const std::string& folder) {
    UserFiles files;
    files.folder = folder;
    if (folder.empty()) {
        engine::Log::Warning("gunstand: no folder for the player's files (HOME is not set?); "
                             "no log file and no crash reports");
        return files;
    }
    // Opened before the messages below, so that they can reach the file.
    files.log = std::make_unique<engine::RunLog>(folder + "/logs", "gunstand", kRunLogsKept);
    engine::Log::Info("gunstand: {}; log file {}", VersionLine(),
                      files.log->path().empty() ? "none" : files.log->path());
    // Looks for an earlier run's report before this run's own handler is set on the same folder.
    files.untoldCrash = engine::TakeUntoldCrashReport(folder + "/crashes");
    if (!files.untoldCrash.empty())
        engine::Log::Warning("gunstand: the last run crashed; its report is {}", files.untoldCrash);
    engine::InstallCrashReport({folder + "/crashes", VersionLine(), 10});
    return files;
}

} // namespace app
