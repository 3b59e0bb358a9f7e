// Telling a software rasteriser from a GPU by the GL's renderer string. The window drops
// multisampling for one and the renderer a shadow filter's extra taps: each costs a software GL
// far more than a GPU.
#pragma once

#include <string_view>

namespace engine::gl {

/// True when `rendererName` (GL_RENDERER) names a rasteriser that runs on the CPU.
bool IsSoftwareGl(std::string_view rendererName);

} // namespace engine::gl
