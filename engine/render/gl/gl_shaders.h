// GL shaders: the sources of the mesh and UI programs, written once for desktop GL 3.3 core
// and GLES 3.0 (only the version line and precision differ), and compiling them.
#pragma once

#include <epoxy/gl.h>

#include <string_view>

namespace engine::gl {

/// Which GL the context is: the version line each shader is given.
enum class GlDialect { Core33, Es30 };

/// The mesh program: lit, lit with specular, unlit and effect shading (uMode 0..3), instanced:
/// each instance's model matrix (attributes 3..6) and colour (7) come from a vertex buffer.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
/// The shadow program: depth from the light only, instanced as the mesh program.
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
/// The UI program: screen-space quads, texture times vertex colour.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

/// Compiles and links a program from the two sources (without their version line), each after
/// `defines` (whole lines, e.g. "#define ONE_SHADOW_TAP\n"); 0 with one error line naming `what`
/// when the GL refuses.
GLuint BuildProgram(GlDialect dialect, const char* vertexSource, const char* fragmentSource,
                    std::string_view what, std::string_view defines = {});

} // namespace engine::gl
