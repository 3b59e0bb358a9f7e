// The generated sounds, by resource path ("Sound/Shot_Gun09_1").
#pragma once

#include "tools/assets/synth.h"

#include <optional>
#include <string_view>

namespace tools {

/// Synthesises the sound at `path`; none when no recipe of that name exists.
std::optional<Sound> MakeSound(std::string_view path);

} // namespace tools
