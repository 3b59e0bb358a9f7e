/*
 * Holds the GLSL sources of the lit mesh, shadow depth and UI passes, and turns a vertex and
 * fragment pair into a linked GL program. The sources carry no #version line, so one text serves
 * both dialects: BuildProgram hands each stage to Compile, which puts VersionLine's header and the
 * caller's defines in front. Attribute locations are fixed in the sources, and the shadow shader
 * reuses the mesh shader's 0 and 3 to 6, so one vertex layout can feed both. A stage that fails to
 * compile or a program that fails to link is logged and comes back as program 0.
 */
#include "engine/render/gl/gl_shaders.h"

#include "engine/core/log.h"

#include <string>

namespace engine::gl {

// Colours arrive as sRGB. Lighting is done in linear light and encoded back before output, so
// the default (non-sRGB) framebuffer shows correct gamma on every GL.
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: the model matrix's columns and the colour.
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLight;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLight = uLightViewProjection * world;
    // The cofactor matrix is the inverse transpose times the determinant: normals stay
    // perpendicular under any scale, and the sign keeps them outward on mirrored objects.
    vec3 a = model[0].xyz, b = model[1].xyz, c = model[2].xyz;
    mat3 cofactor = mat3(cross(b, c), cross(c, a), cross(a, b));
    vNormal = cofactor * aNormal * sign(dot(a, cross(b, c)));
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// uMode picks the path: 2 and above returns the tinted texture with no lighting or gamma step, 1
// shades as metal, lower values as non-metal. uLightDirection points from the light into the scene
// and is not normalized here, so it must arrive at unit length. A uShadowTexel of 0 or less turns
// shadows off. Shininess becomes gloss on a log scale: 1 gives 0, 16 gives 4/7, 128 and up gives
// 1. The depth bias rises from 0.0005 on a face square to the light towards 0.002 at a grazing
// one, which keeps surfaces from shadowing themselves.
const char* const kMeshFragmentShader = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vLight;
in vec4 vColor;
uniform int uMode;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSpecColor;
uniform float uShininess;
uniform vec3 uEye;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;
// The share of the light reaching this point: four filtered taps of the shadow map round it
// (each a 2×2 comparison), so shadow edges are soft; outside the map, fully lit. A software GL
// takes one tap (ONE_SHADOW_TAP): the other three cost it a tenth of a range frame.
float Lit(vec3 n, vec3 toLight) {
    if (uShadowTexel <= 0.0)
        return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    float bias = 0.0015 * (1.0 - max(dot(n, toLight), 0.0)) + 0.0005;
    float d = p.z - bias;
#ifdef ONE_SHADOW_TAP
    return texture(uShadowMap, vec3(p.xy, d));
#else
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel * 1.5, d));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel * 1.5, d));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel * 1.5, d));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel * 1.5, d));
    return s * 0.25;
#endif
}
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
// What a surface mirrors: the range round it, made from the scene's own light. A dark floor
// below, the walls at the horizon, the ceiling above with rows of lamps across the lane. The
// lamps blur into the ceiling as the surface grows rough (gloss 0: diffuse, 1: mirror-like).
vec3 RangeEnvironment(vec3 r, float gloss) {
    vec3 floorColor = uAmbient * 0.22;
    vec3 wallColor = uAmbient * vec3(0.5, 0.48, 0.45);
    vec3 ceilingColor = uAmbient * 0.3;
    float up = r.y;
    vec3 env = up < 0.0 ? mix(wallColor, floorColor, smoothstep(0.0, 0.35, -up))
                        : mix(wallColor, ceilingColor, smoothstep(0.0, 0.5, up));
    // Lamp rows: bright bands where the reflected ray meets the ceiling at a regular spacing.
    float along = r.z / max(up, 0.05);
    float row = abs(fract(along * 0.45) - 0.5) * 2.0;
    float width = mix(0.5, 0.12, gloss);
    float lamp = smoothstep(width, 0.0, row) * smoothstep(0.15, 0.45, up);
    env += uLightColor * lamp * mix(0.25, 1.6, gloss);
    // The lit side of the room: a broad glow round the light's own direction, so a flat face
    // turned towards it shows a sheen that runs across it.
    env += uLightColor * 0.3 * pow(max(dot(r, -uLightDirection), 0.0), mix(2.0, 10.0, gloss));
    return env;
}
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    if (uMode >= 2) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float light = diffuse > 0.0 ? Lit(n, toLight) : 0.0;
    diffuse *= light;
    vec3 albedo = ToLinear(base.rgb);
    // Hemispheric ambient: the sky's light from above, a dimmer bounce off the floor below.
    vec3 ambient = uAmbient * mix(0.45, 1.15, n.y * 0.5 + 0.5);
    bool metal = uMode == 1;
    vec3 toEye = normalize(uEye - vWorld);
    // A metal's colour is its reflection, so little of it is diffuse; paint and polymer keep
    // their diffuse colour and mirror the room only at grazing angles (Schlick's Fresnel).
    float gloss = clamp(log2(max(uShininess, 1.0)) / 7.0, 0.0, 1.0);
    float facing = max(dot(n, toEye), 0.0);
    float grazing = pow(1.0 - facing, 5.0);
    // A metal mirrors in its own colour lifted by its highlight colour; rough surfaces lose
    // most of the grazing rise.
    vec3 f0 = metal ? min(albedo + 0.25 * ToLinear(uSpecColor), vec3(1.0)) : vec3(0.04);
    vec3 fresnel = f0 + (max(vec3(gloss * gloss), f0) - f0) * grazing;
    vec3 mirrored = RangeEnvironment(reflect(-toEye, n), gloss) * fresnel;
    vec3 diffuseAlbedo = metal ? albedo * 0.6 : albedo * (1.0 - fresnel);
    vec3 lit = diffuseAlbedo * (ambient + uLightColor * diffuse) +
               mirrored * (metal ? 1.0 : 0.5 * gloss);
    if (diffuse > 0.0) {
        // Metals reflect their highlight colour; paint, wood and plastic a faint white share.
        vec3 h = normalize(toEye + toLight);
        float share = metal ? 1.0 : 0.12;
        lit += share * light * ToLinear(uSpecColor) * uLightColor *
               pow(max(dot(n, h), 0.0), max(uShininess, 1.0));
    }
    fragColor = vec4(ToSrgb(lit), base.a);
}
)";

// Depth from the light only.
const char* const kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                  vec4(aPosition, 1.0);
}
)";

// Depth is written by the fixed pipeline, so nothing is output here. The empty stage still has to
// exist: GLES 3.0 does not link a program without a fragment shader.
const char* const kShadowFragmentShader = R"(
void main() {}
)";

// Maps positions in uScreen's units to clip space without flipping y, so y 0 lands on the
// clip-space bottom edge. With uScreen (800, 600), the point (400, 150) becomes (0.5, 0.25), then
// (0, -0.5). Both components of uScreen must be non-zero.
const char* const kUiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Multiplies the colours as they arrive, with no linear-light step, unlike the lit mesh path. A
// plain fill therefore needs a texture that samples as white to show its vertex colour unchanged.
const char* const kUiFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

namespace {

// The header must come first in the joined source, because GLSL allows only white space and
// comments before #version. The ES variant also sets a float precision, since ES fragment shaders
// have no default one and would not compile without it.
const char* VersionLine(GlDialect dialect) {
    return dialect == GlDialect::Es30 ? "#version 300 es\nprecision highp float;\n"
                                      : "#version 330 core\n";
}

// Returns a shader the caller must delete, or 0 after logging the driver's message; `what` only
// names the shader in that message.
GLuint Compile(GLenum stage, GlDialect dialect, std::string_view defines, const char* source,
               std::string_view what) {
    const GLuint shader = glCreateShader(stage);
    // An empty view may hold a null pointer, so a literal "" stands in for it. The defines need no
    // trailing newline: the version line ends in one and each source above begins with one, so
    // "#define ONE_SHADOW_TAP" still gets a line to itself.
    const char* parts[] = {VersionLine(dialect), defines.empty() ? "" : defines.data(), source};
    // A length of -1 tells GL the string is null-terminated. The defines are a string_view, which
    // need not be, so their exact length is passed.
    const GLint lengths[] = {-1, static_cast<GLint>(defines.size()), -1};
    glShaderSource(shader, 3, parts, lengths);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it prints as an empty string if the driver writes nothing; a log over
        // 1023 characters is cut short.
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Error("render: the {} {} shader does not compile: {}", what,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The caller owns the returned program and must check for 0. The defines go to both stages, so
// they have to be valid in each. Needs a current GL context.
GLuint BuildProgram(GlDialect dialect, const char* vertexSource, const char* fragmentSource,
                    std::string_view what, std::string_view defines) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vs = Compile(GL_VERTEX_SHADER, dialect, defines, vertexSource, what);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, dialect, defines, fragmentSource, what);
    // One stage may have compiled while the other failed; the survivor is deleted here because no
    // program will take it over.
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders attached to a program are only marked for deletion, and GL frees them once the
    // program goes. Doing it before the status check covers both outcomes, so deleting the program
    // is the only cleanup left.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // Stages that compile alone can still fail together, for example when an input of the fragment
    // shader has a different type from the vertex shader's output of that name.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Log::Error("render: the {} program does not link: {}", what, info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine::gl
