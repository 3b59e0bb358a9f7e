// Finding the content folder (scenes, scripts, config) at run time.
#pragma once

#include <string>

namespace app {

/// The content folder: `override` when given, else $GUNSTAND_CONTENT_DIR, else the first
/// "content" folder holding scenes/ found beside the executable or up to three folders above it
/// (build/<preset>/gunstand inside the source tree). Empty when none is found.
std::string FindContentDir(const std::string& override, const std::string& executablePath);

} // namespace app
