// The sniper scope's lens: dark all round a clear disc with a soft dark edge. The reticle's lines
// are UI images of their own (sharp at any size); this is only the scope's dark surround.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string_view>

namespace tools {

/// The disc's diameter as a fraction of the sprite's side (the UI sizes the sprite from it).
inline constexpr float kScopeLensDisc = 0.35f;

/// Draws the scope sprite at `path` ("Texture/ScopeLens"); none when there is no such drawing.
std::optional<Canvas> DrawScopeSprite(std::string_view path);

} // namespace tools
