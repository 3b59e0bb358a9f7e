// Content folder lookup: see content_dir.h. No machine path is compiled in; the build trees of
// the presets sit inside the source tree, so walking up from the executable finds it.
#include "app/content_dir.h"

#include "app/options.h"
#include "app/version.h"
#include "engine/core/log.h"
#include "engine/platform/content_index.h"
#include "engine/platform/file_reader.h"
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

// A content folder has scenes; packaged content (a phone's) cannot be listed, but its index
// can be read through the file layer.
bool IsContentDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "scenes", ec) ||
           engine::Files().Exists((dir / engine::ContentIndex::kFileName).string());
}

// The folder of the running binary, symlinks resolved (a packaged /usr/games/gunstand may be a
// link to the real binary).
std::filesystem::path BinaryFolder(const std::string& executablePath) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(executablePath, ec), ec)
        .parent_path();
}

// Where an install puts the data: <bindir>/../share/gunstand.
std::filesystem::path InstalledDataFolder(const std::string& executablePath) {
    return (BinaryFolder(executablePath) / DataFolderFromBinary()).lexically_normal();
}

} // namespace

std::string FindContentDir(const std::string& override, const std::string& executablePath) {
    namespace fs = std::filesystem;
    if (!override.empty())
        return override;
    if (const char* env = std::getenv("GUNSTAND_CONTENT_DIR"); env && *env)
        return env;
#if defined(__ANDROID__)
    // The APK's assets, read through SDL_RWops by relative path (docs/android.md).
    return "content";
#endif

    if (const fs::path installed = InstalledDataFolder(executablePath) / "content";
        IsContentDir(installed))
        return installed.string();
    fs::path dir = BinaryFolder(executablePath);
    for (int up = 0; up <= 3 && !dir.empty(); ++up) {
        if (IsContentDir(dir / "content"))
            return (dir / "content").string();
        const fs::path parent = dir.parent_path();
        if (parent == dir)
            break;
        dir = parent;
    }
    return {};
}

std::string FindAssetsDir(const std::string& override, const std::string& executablePath) {
    namespace fs = std::filesystem;
    if (!override.empty())
        return override;
    if (const char* env = std::getenv("GUNSTAND_ASSETS_DIR"); env && *env)
        return env;
#if defined(__ANDROID__)
    return "assets";
#endif
    std::error_code ec;
    for (const fs::path& dir :
         {BinaryFolder(executablePath) / "assets", InstalledDataFolder(executablePath) / "assets"})
        if (fs::is_directory(dir, ec))
            return dir.string();
    return {};
}

std::vector<std::string> AssetFolders(const std::string& contentDir, const std::string& assetsDir) {
    std::vector<std::string> folders = {contentDir};
    if (assetsDir.empty())
        engine::Log::Error("gunstand: no generated assets folder beside the executable; sprites "
                           "and sounds will be missing (build the gunstand_assets target, or pass "
                           "--assets DIR or set GUNSTAND_ASSETS_DIR)");
    else
        folders.push_back(assetsDir);
    return folders;
}

std::string PrepareRun(const Options& options, const std::string& executablePath) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::TypeRegistry::Instance().ResetStatics();
    std::string contentDir = FindContentDir(options.contentDir, executablePath);
    if (contentDir.empty()) {
        engine::Log::Error("gunstand: no content folder found in the installed data folder, next "
                           "to the executable or in the source tree (pass --content DIR or set "
                           "GUNSTAND_CONTENT_DIR)");
        return {};
    }
    // A folder named by the player is taken as it is, so say at once when it is not one.
    const char* from = !options.contentDir.empty() ? "--content" : "GUNSTAND_CONTENT_DIR";
    std::error_code ec; // a folder that cannot be looked into reads as missing, never throws
    if (!IsContentDir(contentDir)) {
        engine::Log::Error("gunstand: the content folder \"{}\" ({}) {}", contentDir, from,
                           std::filesystem::is_directory(contentDir, ec)
                               ? "has no scenes/ folder; is it the game's content folder?"
                               : "does not exist");
        return {};
    }
    const char* assetsEnv = std::getenv("GUNSTAND_ASSETS_DIR");
    const std::string assets =
        !options.assetsDir.empty() ? options.assetsDir : (assetsEnv ? assetsEnv : "");
    if (!assets.empty() && !std::filesystem::is_directory(assets, ec)) {
        engine::Log::Error("gunstand: the assets folder \"{}\" ({}) does not exist", assets,
                           !options.assetsDir.empty() ? "--assets" : "GUNSTAND_ASSETS_DIR");
        return {};
    }
    return contentDir;
}

} // namespace app
