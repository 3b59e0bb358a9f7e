/*
 * Looks for three CPU renderer names as case-sensitive substrings, so any text around them doesn't
 * matter.
 */
#include "engine/render/gl/software_gl.h"

namespace engine::gl {

bool IsSoftwareGl(std::string_view rendererName) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader"})
        if (rendererName.find(soft) != std::string_view::npos)
            return true;
    return false;
}

} // namespace engine::gl
