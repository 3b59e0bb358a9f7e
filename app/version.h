// What --version prints, and the data folder and font of an installed game.
#pragma once

#include <string>

namespace app {

/// "gunstand VERSION (commit HASH)", one line without a newline.
std::string VersionLine();

/// The application id ("com.gunstand.simulator"): the desktop entry's name without ".desktop",
/// the AppStream id and the window's class.
const char* AppId();

/// The installed data folder (holding content/ and assets/) relative to the binary's folder,
/// e.g. "../share/gunstand".
const char* DataFolderFromBinary();

/// The system's DejaVu Sans the build was told to use instead of a copy of its own
/// (GUNSTAND_SYSTEM_FONT); empty: the game's own, in assets/Font/.
const char* SystemFontFile();

} // namespace app
