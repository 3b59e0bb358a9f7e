// Finding the content folder (scenes, scripts, config) at run time.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Options;

/// Registers every engine and game type, resets the static registries and finds the content
/// folder; empty (one error line said why) when there is none, or when a folder given by
/// --content, --assets or their environment variables does not exist.
std::string PrepareRun(const Options& options, const std::string& executablePath);

/// The content folder: `override` when given, else $GUNSTAND_CONTENT_DIR, else the installed one
/// (<bindir>/../share/gunstand/content), else the first "content" folder holding scenes/ found
/// beside the executable or up to three folders above it (build/<preset>/gunstand inside the
/// source tree). Empty when none is found.
std::string FindContentDir(const std::string& override, const std::string& executablePath);

/// The generated assets folder (sprites and sounds the build makes): `override` when given, else
/// $GUNSTAND_ASSETS_DIR, else "assets" beside the executable, else the installed one
/// (<bindir>/../share/gunstand/assets). Empty when none is found.
std::string FindAssetsDir(const std::string& override, const std::string& executablePath);

/// The asset folders to search: the content folder, then the generated assets when found (an
/// error line says when they are not: sprites and sounds would be missing).
std::vector<std::string> AssetFolders(const std::string& contentDir, const std::string& assetsDir);

} // namespace app
