#include "engine/render/gl/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/mip_chain.h"
#include "engine/image/sprite.h"
#include "engine/render/camera.h"
#include "engine/render/gl/software_gl.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <system_error>

namespace engine::gl {

namespace {

// Serves both as the age limit for textures of unshared sprites and as the interval between
// sweeps, so one can outlive the limit. Last used at frame 100, it is 500 frames old at the sweep
// of frame 600 and stays; at frame 1200 it is 1100 old and goes.
constexpr std::int64_t kTextureKeepFrames = 600;

// The steady clock does not jump when the system time is set, so the result is not negative.
double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The numbers go into uMode and must agree with the mesh shader; DrawSprite passes 2, the Unlit
// mode, directly. Effect and Additive share 3 because Draw tells them apart by the blend function.
// The return after the switch covers a value outside the enum.
int ModeOf(ShaderKind k) {
    switch (k) {
    case ShaderKind::Lit:
        return 0;
    case ShaderKind::LitMetal:
        return 1;
    case ShaderKind::Unlit:
        return 2;
    case ShaderKind::Effect:
    case ShaderKind::Additive:
        return 3;
    }
    return 0;
}

} // namespace

GlRenderer::GlRenderer(GlDialect dialect, int samples) : dialect_(dialect), samples_(samples) {}

GlRenderer::~GlRenderer() {
    for (PendingShot& shot : pendingShots_)
        DropPendingFile(shot);
    FreeWarmUpObjects();
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    for (auto& [sprite, tex] : textures_)
        glDeleteTextures(1, &tex.id);
    if (white_)
        glDeleteTextures(1, &white_);
    if (uiVao_)
        glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_)
        glDeleteBuffers(1, &uiVbo_);
    if (instanceVbo_)
        glDeleteBuffers(1, &instanceVbo_);
    FreeSceneTarget();
    if (samplers_[0])
        glDeleteSamplers(2, samplers_);
    if (shadowFbo_)
        glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_)
        glDeleteTextures(1, &shadowDepth_);
    if (shadowProgram_)
        glDeleteProgram(shadowProgram_);
    if (meshProgram_)
        glDeleteProgram(meshProgram_);
    if (uiProgram_)
        glDeleteProgram(uiProgram_);
}

bool GlRenderer::Init() {
    uiProgram_ = BuildProgram(dialect_, kUiVertexShader, kUiFragmentShader, "UI");
    if (!ready())
        return false;
    uiScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
    uiTexture_ = glGetUniformLocation(uiProgram_, "uTexture");
    meshProgramTried_ = shadowProgramTried_ = false;

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Meshes sample with mipmaps and wrap (tiled walls stay calm at a distance); sprites and the
    // UI sample plainly and stop at the edge.
    glGenSamplers(2, samplers_);
    glSamplerParameteri(samplers_[0], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplers_[0], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(samplers_[0], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplers_[0], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplers_[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(samplers_[1], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(samplers_[1], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers_[1], GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    instanceCapacity_ = 0;

    // A software GL pays for every pixel on the CPU: there the scene's scale adapts.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = name && IsSoftwareGl(name);
    shadowSize_ = software_ ? 512 : 1024;
    scale_.Configure(requestedScale_, software_);
    if (scale_.adaptive())
        Log::Info("render: software GL; the scene's resolution adapts to hold 60 frames a second");

    uiVertices_.reserve(4096);
    uiBatches_.reserve(256);
    glyphs_.reserve(1024);
    meshes_.reserve(64);
    textures_.reserve(256);
    quad_ = builder_.meshes().Get(PrimitiveKind::Quad, 0);
    // Without a font the rest still draws; Load (or the atlas's Open) logged why.
    if (fontAhead_) {
        font_.Load(std::move(*fontAhead_));
        fontAhead_.reset();
    } else {
        font_.Load(fontPath_);
    }
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        Log::Error("render: GL error 0x{:x} while setting up the renderer", err);
    return true;
}

// Only the mesh program decides the result. A failed shadow program leaves shadowFbo_ at 0, which
// DrawShadowMap checks for itself.
bool GlRenderer::EnsureScenePrograms() {
    if (!BuildMeshProgram())
        return false;
    BuildShadowProgram();
    return true;
}

bool GlRenderer::BuildMeshProgram() {
    if (meshProgramTried_)
        return meshProgram_ != 0;
    // Once per context, at the first frame that draws meshes or sprites or while a loading
    // screen prepares the next scene: a splash of UI alone starts without them.
    meshProgramTried_ = true;
    // On a CPU rasteriser the three extra shadow taps cost a tenth of a range frame.
    meshProgram_ = BuildProgram(dialect_, kMeshVertexShader, kMeshFragmentShader, "mesh",
                                software_ ? "#define ONE_SHADOW_TAP\n" : "");
    if (software_ && meshProgram_)
        Log::Info(
            "render: software GL; shadows are 512² and filtered with one tap instead of four");
    if (!meshProgram_) {
        Log::Error("render: meshes and sprites are not drawn (their program did not build)");
        return false;
    }
    const GLuint p = meshProgram_;
    mu_ = {glGetUniformLocation(p, "uViewProjection"),
           glGetUniformLocation(p, "uUvTransform"),
           glGetUniformLocation(p, "uMode"),
           glGetUniformLocation(p, "uLightDirection"),
           glGetUniformLocation(p, "uLightColor"),
           glGetUniformLocation(p, "uAmbient"),
           glGetUniformLocation(p, "uSpecColor"),
           glGetUniformLocation(p, "uShininess"),
           glGetUniformLocation(p, "uEye"),
           glGetUniformLocation(p, "uTexture"),
           glGetUniformLocation(p, "uLightViewProjection"),
           glGetUniformLocation(p, "uShadowMap"),
           glGetUniformLocation(p, "uShadowTexel")};
    return true;
}

void GlRenderer::BuildShadowProgram() {
    if (shadowProgramTried_)
        return;
    shadowProgramTried_ = true;
    // Shadows are a nicety: without them (a GL that refuses the depth texture) the rest draws.
    shadowProgram_ = BuildProgram(dialect_, kShadowVertexShader, kShadowFragmentShader, "shadow");
    if (shadowProgram_) {
        shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uViewProjection");
        glGenTextures(1, &shadowDepth_);
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("render: no shadow map (the GL refused a depth framebuffer); drawing "
                       "without shadows");
            glDeleteFramebuffers(1, &shadowFbo_);
            shadowFbo_ = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReloadGpuObjects() {
    // The ids name nothing in the new context: deleting them could free its fresh objects.
    meshes_.clear();
    textures_.clear();
    white_ = uiVao_ = uiVbo_ = meshProgram_ = uiProgram_ = 0;
    instanceVbo_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneWidth_ = sceneHeight_ = 0;
    shadowProgram_ = shadowFbo_ = shadowDepth_ = 0;
    warmTexture_ = 0;
    warmUpStep_ = 0; // a new context compiles its states anew
    uiCapacity_ = 0;
    font_.ForgetGpuObjects();
    ++gpuReloads_;
    Log::Info("render: the GL context was reset; uploading everything again");
    return Init();
}

// The size of the window's framebuffer in pixels, which can differ from the size the UI is laid
// out in. Submit falls back to the frame's size while a value is not positive, and Capture
// compares against these to decide whether it can use the back buffer.
void GlRenderer::SetDrawableSize(int width, int height) {
    drawableWidth_ = width;
    drawableHeight_ = height;
}

void GlRenderer::SetRenderScale(float scale) {
    requestedScale_ = scale;
    scale_.Configure(scale, software_);
}

void GlRenderer::ReportFrameTime(double seconds) {
    // Frames of UI alone (a splash, a loading screen) say nothing of what the scale saves.
    if (!sceneDrawn_)
        return;
    const float before = scale_.scale();
    if (scale_.AddFrame(seconds))
        Log::Info("render: the scene draws at {:.0f} % of the screen's resolution (frames took "
                  "{:.1f} ms at {:.0f} %)",
                  100.0f * scale_.scale(), 1000.0 * scale_.lastMedian(), 100.0f * before);
}

bool GlRenderer::EnsureSceneTarget(int width, int height) {
    if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_)
        return true;
    if (sceneTargetRefused_)
        return false;
    FreeSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("render: the GL refused a {}x{} off-screen target; the scene draws at full "
                   "resolution",
                   width, height);
        FreeSceneTarget();
        sceneTargetRefused_ = true;
        return false;
    }
    sceneWidth_ = width;
    sceneHeight_ = height;
    return true;
}

void GlRenderer::FreeSceneTarget() {
    if (sceneFbo_)
        glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_)
        glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_)
        glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneWidth_ = sceneHeight_ = 0;
}

void GlRenderer::UploadInstances(const InstanceData* data, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = count * sizeof(InstanceData);
    // A fresh store each frame: the driver need not wait for last frame's draws to read it.
    if (bytes > instanceCapacity_)
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::BindInstances(const GpuMesh& mesh, std::uint32_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GLES 3.0 has no base instance: the attributes start at the batch's first instance.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, model) +
                                                            column * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

const GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh* mesh, const Resource* owner) {
    auto it = meshes_.find(mesh);
    if (it != meshes_.end()) {
        // A mesh file freed and another read at the same address is another mesh: upload again.
        if (!it->second.owned || !it->second.owner.expired())
            return it->second;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    GpuMesh g;
    if (owner) {
        g.owner = owner->weak_from_this();
        g.owned = true;
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // The instance's model matrix and colour, one step per instance (pointed per batch).
    for (GLuint attribute = 3; attribute <= 7; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribDivisor(attribute, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh->indices.size());
    return meshes_.emplace(mesh, g).first->second;
}

// Returns the cached texture if the sprite is still the same image, otherwise decodes and uploads
// it. An upload binds the texture on the active unit while a cache hit binds nothing, so callers
// bind the result themselves. Pass mipmaps for a texture that meshes will sample; they are added
// later if the first use came without them.
GLuint GlRenderer::TextureFor(const Sprite* sprite, bool mipmaps) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0)
        return white_;
    auto it = textures_.find(sprite);
    if (it != textures_.end()) {
        // While the weak owner is alive the address cannot belong to another sprite. A sprite not
        // held by a shared_ptr has no owner, so the address of its pixel buffer stands in for its
        // identity. In both cases the size must match as well.
        Texture& known = it->second;
        // A sprite freed and another made at the same address is another image: upload again.
        const bool same = known.shared
                              ? !known.owner.expired()
                              : known.pixels == sprite->pixels.data() && !sprite->pixels.empty();
        if (same && known.width == sprite->width && known.height == sprite->height) {
            known.lastUsed = frameNumber_;
            if (mipmaps && !known.mipmapped) {
                // Drawn by the UI first, now by a mesh: its levels from a fresh decode.
                glBindTexture(GL_TEXTURE_2D, known.id);
                // Only a copy decoded here is released again; pixels that were present before are
                // left as they were. When the decode fails, the GL builds the levels from the
                // image it already holds.
                const bool hadPixels = sprite->HasPixels();
                if (sprite->Decode())
                    UploadMipLevels(*sprite);
                else
                    glGenerateMipmap(GL_TEXTURE_2D);
                if (!hadPixels && known.shared)
                    sprite->ReleasePixels();
                known.mipmapped = true;
            }
            return known.id;
        }
    }
    // An image that cannot be decoded (reported once by the sprite) draws white, without an
    // entry to make and drop again every frame.
    if (!sprite->Decode()) {
        // An entry found here belongs to an earlier image or size at this address, so its texture
        // goes too instead of being drawn for the new sprite.
        if (it != textures_.end()) {
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
        }
        return white_;
    }
    // An outdated entry keeps its id: glTexImage2D replaces the storage, so the new image may have
    // another size.
    Texture& t = it != textures_.end() ? it->second : textures_[sprite];
    if (!t.id)
        glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, sprite->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Mipmaps only for what meshes sample: UI sprites would grow by a third for nothing.
    if (mipmaps)
        UploadMipLevels(*sprite);
    t.mipmapped = mipmaps;
    // weak_from_this is empty unless a shared_ptr owns the sprite, so an owner already expired at
    // this point marks an unshared one. SweepTextures chooses its rule by this flag.
    t.owner = sprite->weak_from_this();
    t.shared = !t.owner.expired();
    t.width = sprite->width;
    t.height = sprite->height;
    t.lastUsed = frameNumber_;
    // The texture holds the image now; a shared sprite that keeps its PNG bytes drops the
    // decoded copy (its texture lives as long as it does, so it is seldom decoded again).
    if (t.shared)
        sprite->ReleasePixels();
    // Compared later only for unshared sprites, whose pixels were not released above.
    t.pixels = sprite->pixels.data();
    return t.id;
}

// Expects the sprite's texture bound, with level 0 uploaded, and its pixels decoded. GL wants each
// level at half the size above, rounded down but at least 1, to the end: 8x2 is followed by 4x1,
// 2x1 and 1x1. A gap would make the texture incomplete under the mipmapped sampler.
void GlRenderer::UploadMipLevels(const Sprite& sprite) {
    // Made once per texture: the two levels in hand are freed when done, not kept.
    std::vector<std::uint8_t> levels[2];
    int width = sprite.width, height = sprite.height;
    const std::vector<std::uint8_t>* above = &sprite.pixels;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The two buffers take turns, so the level being read is not the one being written: level 1
    // goes from the sprite into levels[1], level 2 from there into levels[0], level 3 back into
    // levels[1]. HalveImage also updates width and height, which the upload then uses.
    for (GLint level = 1; HalveImage(*above, width, height, levels[level % 2]); ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     levels[level % 2].data());
        above = &levels[level % 2];
    }
}

// Meant to be called once a frame until it returns false. If the mesh program builds, steps 0 to 4
// give true five times; the sixth call finds no step left, frees the helper texture and stores -1,
// so later calls do nothing until a context reset. A failed mesh program ends it at step 0.
bool GlRenderer::PrepareDrawStates() {
    if (!ready() || warmUpStep_ < 0)
        return false;
    if (WarmUpStep(warmUpStep_)) {
        ++warmUpStep_;
        return true;
    }
    warmUpStep_ = -1;
    FreeWarmUpObjects();
    return false;
}

// Zeroing the id makes a second call harmless. The destructor calls this too, since the warm-up
// may be cut short.
void GlRenderer::FreeWarmUpObjects() {
    if (warmTexture_)
        glDeleteTextures(1, &warmTexture_);
    warmTexture_ = 0;
}

bool GlRenderer::WarmUpStep(int step) {
    // The states the first frame of a scene with a camera needs beyond what a menu or loading
    // screen drew: the shadow pass, and opaque meshes plain (the 1x1 white) or with a mip chain.
    // A driver keys its compiled code on these. Blended, additive and sprite draws compile when
    // first used, as the UI's did: each state prepared and never drawn keeps llvmpipe's code for
    // it (twelve states raised the demo's peak by about 2 MB). One piece a frame: the mesh
    // program, the shadow program and map, then each state's draw (a few ms each in llvmpipe);
    // while the scene starts below full scale, the two opaque states again into its off-screen
    // target (another colour format: other code).
    if (step == 0)
        return BuildMeshProgram();
    if (step == 1) {
        BuildShadowProgram();
        return true;
    }
    step -= 2;
    const int sceneWidth =
        std::max(1, static_cast<int>(std::lround(drawableWidth_ * scale_.scale())));
    const int sceneHeight =
        std::max(1, static_cast<int>(std::lround(drawableHeight_ * scale_.scale())));
    const bool scaled = scale_.scale() < 1.0f && drawableWidth_ > 0 && drawableHeight_ > 0;
    if (step > (scaled ? 4 : 2) || !EnsureScenePrograms())
        return false;
    if (step > 2 && !EnsureSceneTarget(sceneWidth, sceneHeight))
        return false;
    if (!warmTexture_) {
        const std::uint8_t grey[4 * 4] = {128, 128, 128, 255, 128, 128, 128, 255,
                                          128, 128, 128, 255, 128, 128, 128, 255};
        glGenTextures(1, &warmTexture_);
        glBindTexture(GL_TEXTURE_2D, warmTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
        glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    }
    // A model matrix of zeros puts every vertex at the origin: the triangles cover no pixel.
    const InstanceData zero{glm::mat4(0.0f), glm::vec4(1.0f)};
    const GpuMesh& quad = MeshFor(quad_);
    UploadInstances(&zero, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (step == 0) {
        if (!shadowFbo_)
            return true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(shadowProgram_);
        BindInstances(quad, 0);
        glDrawElementsInstanced(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr, 1);
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, step > 2 ? sceneFbo_ : 0);
        if (dialect_ == GlDialect::Core33)
            glEnable(GL_MULTISAMPLE);
        glDisable(GL_CULL_FACE);
        glUseProgram(meshProgram_);
        glUniform1i(mu_.texture, 0);
        glUniform1i(mu_.shadowMap, 1);
        // Frames with a camera draw with the shadow map bound.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, step == 1 || step == 3 ? white_ : warmTexture_);
        glBindSampler(0, samplers_[1]);
        BindInstances(quad, 0);
        glDrawElementsInstanced(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr, 1);
        glBindSampler(0, 0);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Uploads a sprite ahead of its first draw, through the same cache the draws use. False means the
// renderer is not ready or the sprite would draw white. Ask for mipmaps if a mesh will use it;
// otherwise DrawMesh has to decode it again to add them.
bool GlRenderer::Preload(const Sprite& sprite, bool mipmaps) {
    if (!ready())
        return false;
    const bool made = TextureFor(&sprite, mipmaps) != white_;
    // A texture made earlier returns before the upload that frees the copy decoded for it.
    if (made && !sprite.weak_from_this().expired())
        sprite.ReleasePixels();
    return made;
}

// A shared sprite's texture goes once its owner is gone, however recently it was drawn. Nothing
// announces the end of an unshared sprite, so its texture goes by age instead; if the sprite is
// drawn again, TextureFor uploads it anew.
void GlRenderer::SweepTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Texture& t = it->second;
        const bool gone = t.shared && t.owner.expired();
        const bool stale = !t.shared && frameNumber_ - t.lastUsed > kTextureKeepFrames;
        if (gone || stale) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::AddUiQuad(const Rect& r, const glm::vec4& uv, const Color& c, GLuint texture) {
    if (uiBatches_.empty() || uiBatches_.back().texture != texture)
        uiBatches_.push_back({texture, static_cast<GLint>(uiVertices_.size()), 0});
    QuadVertices(r, uv, c);
    uiBatches_.back().count += 6;
}

void GlRenderer::QuadVertices(const Rect& r, const glm::vec4& uv, const Color& c) {
    const glm::vec4 col{c.r, c.g, c.b, c.a};
    const glm::vec2 p0 = r.min(), p1 = r.max();
    // uv: u0, v0 (top), u1, v1 (bottom); the rectangle's bottom takes v1.
    const UiVertex bl{p0, {uv.x, uv.w}, col}, br{{p1.x, p0.y}, {uv.z, uv.w}, col};
    const UiVertex tr{p1, {uv.z, uv.y}, col}, tl{{p0.x, p1.y}, {uv.x, uv.y}, col};
    uiVertices_.insert(uiVertices_.end(), {bl, br, tr, bl, tr, tl});
}

// Must run before Draw, which reads the two lists filled here. Sprites are uploaded on the way.
void GlRenderer::BuildUi(const RenderFrame& frame) {
    uiVertices_.clear();
    uiBatches_.clear();
    for (const UiItem& u : frame.ui) {
        if (u.kind != UiItem::Kind::Text) {
            AddUiQuad(u.rect, u.uv, u.color, TextureFor(u.sprite));
            continue;
        }
        if (!font_.loaded())
            continue;
        // Layout appends, so the previous text's glyphs must go first. The size is scaled to
        // screen pixels: font size 20 on a canvas scale of 1.5 is laid out at 30.
        glyphs_.clear();
        font_.Layout(u.text->text, u.rect, static_cast<float>(u.text->fontSize) * u.canvasScale,
                     u.text->alignment, glyphs_);
        for (const GlyphQuad& g : glyphs_)
            AddUiQuad(g.rect, g.uv, u.color, font_.texture());
    }
}

void GlRenderer::DrawBatchLit(const DrawBatch& batch) {
    if (batch.material) {
        const Material& m = *batch.material;
        glUniform4f(mu_.uvTransform, m.tiling.x, m.tiling.y, 0.0f, 0.0f);
        glUniform1i(mu_.mode, ModeOf(m.shader));
        const Color spec = m.GetColor(Material::kSpecColor);
        glUniform3f(mu_.specColor, spec.r, spec.g, spec.b);
        glUniform1f(mu_.shininess, m.shininess);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture.get(), true));
        glBindSampler(0, samplers_[1]);
    } else {
        // A world sprite: unlit, its texture stopping at the edge (flips are in the matrix).
        glUniform4f(mu_.uvTransform, 1.0f, 1.0f, 0.0f, 0.0f);
        glUniform1i(mu_.mode, 2);
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.sprite));
        glBindSampler(0, samplers_[0]);
    }
    const GpuMesh& g = MeshFor(batch.mesh, batch.owner);
    BindInstances(g, batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
}

bool GlRenderer::DrawShadowMap(const RenderFrame& frame, RenderStats& stats) {
    if (!shadowFbo_ || frame.cameras.empty())
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(frame.light.viewProjection));
    const std::uint32_t end = frame.shadowFirstBatch + frame.shadowBatches;
    for (std::uint32_t i = frame.shadowFirstBatch; i < end; ++i) {
        const DrawBatch& batch = frame.batches[i];
        const GpuMesh& g = MeshFor(batch.mesh, batch.owner);
        BindInstances(g, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(batch.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void GlRenderer::Draw(const RenderFrame& frame, GLuint framebuffer, int width, int height,
                      RenderStats& stats, float scale) {
    stats.drawCalls = stats.instances = 0;
    const bool meshes = !frame.batches.empty() && EnsureScenePrograms();
    if (meshes)
        UploadInstances(frame.instances.data(), frame.instances.size());
    const bool shadows = meshes && DrawShadowMap(frame, stats);
    // Below full scale the cameras draw into the off-screen target, upscaled before the UI.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    const bool scaled = scale < 1.0f && !frame.cameras.empty() &&
                        (sceneWidth < width || sceneHeight < height) &&
                        EnsureSceneTarget(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo_ : framebuffer);
    if (scaled)
        glViewport(0, 0, sceneWidth, sceneHeight);
    else
        glViewport(0, 0, width, height);
    if (dialect_ == GlDialect::Core33)
        glEnable(GL_MULTISAMPLE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (frame.cameras.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (meshes) {
        glUseProgram(meshProgram_);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(mu_.texture, 0);
        const LightSetup& light = frame.light;
        glUniform3fv(mu_.lightDirection, 1, glm::value_ptr(light.direction));
        glUniform3fv(mu_.lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(mu_.ambient, 1, glm::value_ptr(light.ambient));
        glUniformMatrix4fv(mu_.lightViewProjection, 1, GL_FALSE,
                           glm::value_ptr(light.viewProjection));
        glUniform1i(mu_.shadowMap, 1);
        // A texel of 0 tells the shader there is no shadow map this frame.
        glUniform1f(mu_.shadowTexel, shadows ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowDepth_ : 0);
        glActiveTexture(GL_TEXTURE0);
    }
    for (const CameraView& view : frame.cameras) {
        glDepthMask(GL_TRUE);
        switch (view.camera->clearFlags) {
        case CameraClear::SolidColor: {
            const Color c = view.camera->clearColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
        }
        if (!meshes)
            continue;
        glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniform3fv(mu_.eye, 1, glm::value_ptr(view.position));
        glDisable(GL_BLEND);
        const std::uint32_t opaqueEnd = view.firstBatch + view.opaqueBatches;
        const std::uint32_t blendedEnd = opaqueEnd + view.blendedBatches;
        for (std::uint32_t i = view.firstBatch; i < blendedEnd; ++i) {
            const DrawBatch& batch = frame.batches[i];
            if (i == opaqueEnd) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            }
            if (i >= opaqueEnd) {
                // Additive light leaves the coverage (alpha) as it was; the rest accumulates
                // alpha as coverage, so captures stay opaque.
                if (batch.material && batch.material->shader == ShaderKind::Additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                        GL_ONE_MINUS_SRC_ALPHA);
            }
            DrawBatchLit(batch);
            ++stats.drawCalls;
            stats.instances += static_cast<int>(batch.count);
        }
        glDepthMask(GL_TRUE);
    }

    // The scaled scene, stretched over the target with a bilinear filter, under the UI.
    GLint sceneQuad = -1;
    if (scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        sceneQuad = static_cast<GLint>(uiVertices_.size());
        // The target's first row is its bottom: v runs up.
        QuadVertices({0.0f, 0.0f, static_cast<float>(std::max(frame.width, 1)),
                      static_cast<float>(std::max(frame.height, 1))},
                     {0.0f, 1.0f, 1.0f, 0.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (!uiVertices_.empty()) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(uiProgram_);
        glUniform1i(uiTexture_, 0);
        glBindSampler(0, samplers_[0]);
        // The UI is laid out in screen pixels; a capture's larger target scales it up.
        glUniform2f(uiScreen_, static_cast<float>(std::max(frame.width, 1)),
                    static_cast<float>(std::max(frame.height, 1)));
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        const std::size_t bytes = uiVertices_.size() * sizeof(UiVertex);
        if (bytes > uiCapacity_) {
            uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVertices_.data());
        glEnable(GL_BLEND);
        // Alpha accumulates as coverage, so captures stay opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (sceneQuad >= 0) {
            // Drawn in the UI's own state (the scene's coverage is whole, so it replaces what
            // is there): the driver needs no other code for it.
            glBindTexture(GL_TEXTURE_2D, sceneColor_);
            glDrawArrays(GL_TRIANGLES, sceneQuad, 6);
            ++stats.drawCalls;
            uiVertices_.resize(static_cast<std::size_t>(sceneQuad));
        }
        for (const UiBatch& b : uiBatches_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        stats.drawCalls += static_cast<int>(uiBatches_.size());
        glEnable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
}

void GlRenderer::Submit(World&, const RenderFrame& frame, RenderStats& stats) {
    if (!ready())
        return;
    ++frameNumber_;
    sceneDrawn_ = !frame.cameras.empty() && !frame.batches.empty();
    const auto uiStart = std::chrono::steady_clock::now();
    BuildUi(frame);
    stats.cpuSeconds += SecondsSince(uiStart);
    Draw(frame, 0, drawableWidth_ > 0 ? drawableWidth_ : frame.width,
         drawableHeight_ > 0 ? drawableHeight_ : frame.height, stats, scale_.scale());
    SavePendingShots(drawableWidth_ > 0 ? drawableWidth_ : frame.width,
                     drawableHeight_ > 0 ? drawableHeight_ : frame.height);
    if (frameNumber_ % kTextureKeepFrames == 0)
        SweepTextures();
}

void GlRenderer::DrawCaptureFrame(World& world, GLuint framebuffer, int width, int height,
                                  float scale) {
    BuildFrame(world);
    RenderStats captureStats;
    BuildUi(frame_);
    Draw(frame_, framebuffer, width, height, captureStats, scale);
}

bool GlRenderer::CaptureOffScreen(World& world, int width, int height, int maxSamples,
                                  std::vector<std::uint8_t>& pixels) {
    const int samples = std::min(samples_, maxSamples);

    // Draw multisampled (where the GL can), then resolve into a plain framebuffer to read back.
    GLuint fbo[2] = {}, rbo[3] = {};
    glGenFramebuffers(2, fbo);
    glGenRenderbuffers(3, rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);
    const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[2]);
    const bool readOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (drawOk && readOk) {
        // A shot larger than the screen is for its detail: the scene at full resolution.
        DrawCaptureFrame(world, fbo[0], width, height, 1.0f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[1]);
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rbo);
    return drawOk && readOk;
}

bool GlRenderer::ReadBackBuffer(int width, int height, std::vector<std::uint8_t>& pixels,
                                ShotLayout& layout) {
    while (glGetError() != GL_NO_ERROR) {
        // an earlier call's error is not this read's
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The window's own order where the GL offers it: a software GL converts every pixel to
    // another order on this thread. Desktop GL reads the opaque window as three bytes a pixel
    // (a quarter less to hold while the shot waits for the writer). Rows, order and alpha are
    // put right on the writer's thread.
    if (dialect_ == GlDialect::Core33) {
        layout = {true, true, true, true};
    } else {
        GLint readFormat = GL_RGBA, readType = GL_UNSIGNED_BYTE;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
        layout = {true, readFormat == GL_BGRA && readType == GL_UNSIGNED_BYTE, true, false};
    }
    const std::size_t bpp = layout.rgb ? 3 : 4;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bpp);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const GLenum format = layout.rgb ? GL_BGR : (layout.bgra ? GL_BGRA : GL_RGBA);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels.data());
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::SavePendingShots(int width, int height) {
    if (pendingShots_.empty())
        return;
    std::vector<std::uint8_t> pixels;
    ShotLayout layout;
    const bool read = ReadBackBuffer(width, height, pixels, layout);
    for (std::size_t i = 0; i < pendingShots_.size(); ++i) {
        PendingShot& shot = pendingShots_[i];
        if (!read) {
            Log::Error("render: cannot save {}: the GL could not read back the {}x{} frame",
                       shot.path, width, height);
            DropPendingFile(shot);
            continue;
        }
        // Two shots asked for in one frame are the same picture.
        screenshots_.QueueOpened(shot.path, shot.file, width, height,
                                 i + 1 < pendingShots_.size() ? std::vector<std::uint8_t>(pixels)
                                                              : std::move(pixels),
                                 layout);
    }
    pendingShots_.clear();
}

void GlRenderer::DropPendingFile(PendingShot& shot) {
    // An empty file is worse than none: a reader would take it for a picture.
    std::fclose(shot.file);
    std::error_code ec;
    std::filesystem::remove(shot.path, ec);
}

void GlRenderer::FinishCaptures() {
    if (!pendingShots_.empty() && pendingWorld_) {
        // No frame came to read them from (the run ends, or a caller wants the file now): the
        // world is drawn once more as it stands, into the back buffer it would have gone to.
        const int width = drawableWidth_ > 0 ? drawableWidth_ : pendingWorld_->screen().width;
        const int height = drawableHeight_ > 0 ? drawableHeight_ : pendingWorld_->screen().height;
        DrawCaptureFrame(*pendingWorld_, 0, width, height, scale_.scale());
        SavePendingShots(width, height);
    }
    pendingWorld_ = nullptr;
    screenshots_.Flush();
}

bool GlRenderer::Capture(World& world, const std::string& path, int factor) {
    if (!ready()) {
        Log::Error("render: cannot save {}: the GL renderer did not start", path);
        return false;
    }
    factor = std::clamp(factor, 1, 8);
    const int width = std::max(world.screen().width, 1) * factor;
    const int height = std::max(world.screen().height, 1) * factor;
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (width > maxSize || height > maxSize) {
        Log::Error(
            "render: cannot save {}: {}x{} is larger than the GL allows ({}); use a smaller factor",
            path, width, height, maxSize);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (factor == 1 && width == drawableWidth_ && height == drawableHeight_) {
        // At the window's own size the shot is the next frame itself, read back after it is
        // drawn and before its swap: the world is not drawn a second time, and the picture is
        // exactly what the player sees (the scaled scene and the UI over it).
        // The file is made now, so a folder that cannot be written is answered at once.
        std::FILE* file = ScreenshotWriter::Open(path);
        if (!file)
            return false;
        pendingShots_.push_back({path, file});
        pendingWorld_ = &world;
        return true;
    }
    std::vector<std::uint8_t> pixels;
    if (!CaptureOffScreen(world, width, height, static_cast<int>(maxSamples), pixels)) {
        Log::Error("render: cannot save {}: the GL could not draw and read back a {}x{} frame "
                   "(off-screen framebuffer refused)",
                   path, width, height);
        return false;
    }
    // Encoded and written on the writer's thread: this frame goes on at once.
    return screenshots_.Queue(path, width, height, std::move(pixels), {true, false, false, false});
}

} // namespace engine::gl
