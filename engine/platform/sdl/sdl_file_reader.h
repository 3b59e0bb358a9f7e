// The FileReader over SDL_RWops: on Android it reads the APK's packaged assets by relative path;
// on the desktop it reads files as the standard reader does.
#pragma once

#include "engine/platform/file_reader.h"

namespace engine::sdl {

/// Reads through SDL_RWFromFile. Needs no SDL subsystem started.
class SdlFileReader final : public FileReader {
public:
    bool Read(const std::string& path, std::string& out) const override;
    bool Exists(const std::string& path) const override;
};

} // namespace engine::sdl
