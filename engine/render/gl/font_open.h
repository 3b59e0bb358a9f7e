// Opening the UI font file: the game's copy first, then the system's, telling a file that is
// missing from one that is there but cannot be read as a font.
#pragma once

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

/// Opens `shipped` (read through SDL_RWops, so that a phone's packaged assets work; empty:
/// none) or else the first of `system` that opens, at `pixelSize`, and sets `path` to it.
/// A damaged file logs one line naming it and what is wrong; null (one error line) when no
/// file opens. Needs SDL_ttf started.
TTF_Font* OpenUiFont(const std::string& shipped, const std::vector<std::string>& system,
                     int pixelSize, std::string& path);

/// What is wrong with the font file at `path` that SDL_ttf could not open ("it is empty", ...);
/// `ttfError` is SDL_ttf's own message.
std::string FontFileProblem(const std::string& path, const std::string& ttfError);

} // namespace engine::gl
