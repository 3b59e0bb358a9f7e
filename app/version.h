// What --version prints, and the data folder of an installed game.
#pragma once

#include <string>

namespace app {

/// "gunstand VERSION (commit HASH)", one line without a newline.
std::string VersionLine();

/// The installed data folder (holding content/ and assets/) relative to the binary's folder,
/// e.g. "../share/gunstand".
const char* DataFolderFromBinary();

} // namespace app
