// GlRenderer: the OpenGL 3.3 core / GLES 3.0 backend (through libepoxy). Draws the frame's
// batches — each one instanced draw of alike meshes — for the shadow map, then each camera in
// depth order (opaque, then effects and world sprites back to front), into an off-screen target
// at the render scale when it is below 1 (upscaled with a bilinear filter), and the UI on top at
// full resolution in one batched pass (sprites as textures, fills, text from the glyph atlas).
// A capture at the window's size is the next drawn frame, read back before its swap; a larger
// one renders the world into an off-screen framebuffer object. Either hands the pixels to a
// ScreenshotWriter, which saves the PNG on its own thread.
//
// Needs the GL context current on the main thread from Init() until destruction.
#pragma once

#include "engine/core/resource.h"
#include "engine/image/screenshot_writer.h"
#include "engine/render/gl/gl_font.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/render_scale.h"
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gl {

/// The GL backend of Renderer.
class GlRenderer final : public Renderer {
public:
    /// `samples`: multisampling wanted for captures (the window's own comes from its context).
    explicit GlRenderer(GlDialect dialect = GlDialect::Core33, int samples = 4);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The font file shipped with the game, tried before the system's; call before Init.
    void SetFontPath(std::string path) { fontPath_ = std::move(path); }
    /// A font opened and rendered ahead (on the start-up worker, while the window opened), which
    /// Init uploads instead of opening the font file; call before Init. An atlas without a font
    /// (its Open logged why) means no text, as a failed load does.
    void SetFontAtlas(GlyphAtlas atlas) { fontAhead_ = std::move(atlas); }
    /// The font file text is drawn with; empty when none could be opened.
    const std::string& fontInUse() const { return font_.path(); }
    /// Compiles the UI's program and loads the font; false (one error line) when the GL cannot
    /// run it. The programs for meshes, sprites and shadows are compiled when first needed (the
    /// first frame that draws any, or a loading screen preparing a scene), so a splash of UI
    /// alone starts without them. Call once with the context current.
    bool Init();
    /// After the GL context was lost and made anew (SDL_RENDER_DEVICE_RESET, a phone coming
    /// back): forgets every GL object without deleting it and runs Init again; meshes, sprites
    /// and glyphs upload again as they are next drawn. False (one error line) as Init.
    bool ReloadGpuObjects();
    /// Times ReloadGpuObjects ran.
    int gpuReloads() const { return gpuReloads_; }
    /// Textures and meshes in the GPU now.
    std::size_t gpuTextureCount() const { return textures_.size(); }
    /// True after a successful Init.
    bool ready() const { return uiProgram_ != 0; }
    /// Size of the default framebuffer to draw into (the window's drawable size), pixels.
    void SetDrawableSize(int width, int height);

    /// The 3D scene's resolution as a share of the screen's, 0.5 to 1 (clamped); 0: automatic
    /// (adapting on a software GL, 1 on hardware). May be called before Init.
    void SetRenderScale(float scale);
    /// The scale the next frame is drawn at.
    float renderScale() const { return scale_.scale(); }
    /// True while the scale adapts to the frame times.
    bool renderScaleAdapts() const { return scale_.adaptive(); }
    /// One frame's wall time, from the start of its work to the end of its swap (the window
    /// loop measures it); an automatic scale adapts to the frames that drew a 3D scene.
    void ReportFrameTime(double seconds);

    bool Capture(World& world, const std::string& path, int factor) override;
    void FinishCaptures() override;
    bool keepsTextures() const override { return ready(); }
    bool Preload(const Sprite& sprite, bool mipmaps) override;
    bool PrepareDrawStates() override;

protected:
    void Submit(World& world, const RenderFrame& frame, RenderStats& stats) override;

private:
    struct PendingShot {
        std::string path;
        std::FILE* file = nullptr; // made when asked for
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        // The mesh file it came from, when it came from one (primitives outlive the renderer).
        std::weak_ptr<const Resource> owner;
        bool owned = false;
    };
    struct Texture {
        GLuint id = 0;
        // The sprite while it lives, when it is shared; a sprite on its own (no owner) is told
        // apart from a later one at its address by its pixels instead.
        std::weak_ptr<const Resource> owner;
        bool shared = false;
        const void* pixels = nullptr;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
        bool mipmapped = false; // made the first time a mesh samples it
    };
    struct UiVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct UiBatch {
        GLuint texture = 0;
        GLint first = 0;
        GLsizei count = 0;
    };
    struct MeshUniforms {
        GLint viewProjection, uvTransform, mode, lightDirection, lightColor, ambient, specColor,
            shininess, eye, texture, lightViewProjection, shadowMap, shadowTexel;
    };

    void BuildUi(const RenderFrame& frame);
    void AddUiQuad(const Rect& r, const glm::vec4& uv, const Color& c, GLuint texture);
    /// The six vertices of a UI quad, appended to the UI's vertices.
    void QuadVertices(const Rect& r, const glm::vec4& uv, const Color& c);
    /// Draws `frame` into `framebuffer` (width × height), its scene at `scale` of that.
    void Draw(const RenderFrame& frame, GLuint framebuffer, int width, int height,
              RenderStats& stats, float scale);
    /// Renders the shadow casters' depth from the light into the shadow map; its draws are
    /// added to `stats`. False when there is no shadow map.
    bool DrawShadowMap(const RenderFrame& frame, RenderStats& stats);
    /// One batch's instanced draw with the mesh program (material or sprite state set first).
    void DrawBatchLit(const DrawBatch& batch);
    /// Points the bound mesh's instance attributes at instance `first` of the instance buffer.
    void BindInstances(const GpuMesh& mesh, std::uint32_t first);
    /// Uploads `count` instances to the instance buffer (orphaning last frame's copy).
    void UploadInstances(const InstanceData* data, std::size_t count);
    /// The off-screen colour and depth target of a scaled scene, made or resized; false (one
    /// error line, once) when the GL refuses it (the scene then draws at full resolution).
    bool EnsureSceneTarget(int width, int height);
    void FreeSceneTarget();
    const GpuMesh& MeshFor(const Mesh* mesh, const Resource* owner = nullptr);
    /// The sprite's texture, uploaded when new; `mipmaps` (meshes) adds its mipmaps once.
    GLuint TextureFor(const Sprite* sprite, bool mipmaps = false);
    /// The mesh and shadow programs, the shadow map and the uniforms' places, made the first
    /// time; false (one error line, once) when the mesh program does not build.
    bool EnsureScenePrograms();
    /// EnsureScenePrograms in two parts (a loading screen makes one a frame): the mesh program
    /// and its uniforms' places (false when it does not build), then the shadow program and map.
    bool BuildMeshProgram();
    void BuildShadowProgram();
    /// One draw of nothing (every vertex at one point) in warm-up state `step`; false past the
    /// last.
    bool WarmUpStep(int step);
    void FreeWarmUpObjects();
    /// Uploads the levels below the bound texture's level 0, made from `sprite`'s pixels.
    void UploadMipLevels(const Sprite& sprite);
    void SweepTextures();
    void DrawCaptureFrame(World& world, GLuint framebuffer, int width, int height, float scale);
    bool CaptureOffScreen(World& world, int width, int height, int maxSamples,
                          std::vector<std::uint8_t>& pixels);
    /// The drawn frame in the back buffer, before its swap, as `layout` says it lies.
    bool ReadBackBuffer(int width, int height, std::vector<std::uint8_t>& pixels,
                        ShotLayout& layout);
    /// Closes and removes the file of a shot that will not be written.
    static void DropPendingFile(PendingShot& shot);
    /// Reads the frame just drawn for every shot asked for since the last one.
    void SavePendingShots(int width, int height);

    GlDialect dialect_;
    int samples_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    GLuint meshProgram_ = 0, uiProgram_ = 0;
    bool meshProgramTried_ = false;
    bool shadowProgramTried_ = false;
    MeshUniforms mu_{};
    GLint uiScreen_ = -1, uiTexture_ = -1;
    GLuint white_ = 0;
    GLuint samplers_[2] = {}; // 0: sprites and UI (clamped), 1: meshes (mipmapped, wrapping)
    // The directional light's shadow map: a depth texture compared in the lit shader, sampled
    // with four filtered taps for soft edges; 1024² on hardware, 512² on a software GL, where
    // its depth pass cost a fifth of a firing frame.
    int shadowSize_ = 1024;
    GLuint shadowProgram_ = 0, shadowFbo_ = 0, shadowDepth_ = 0;
    GLint shadowViewProjection_ = -1;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    std::size_t uiCapacity_ = 0;
    // Every batch's instances of a frame, uploaded once before its first draw.
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    // The scaled scene's target; its size, and whether the GL refused one.
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    bool sceneTargetRefused_ = false;
    RenderScale scale_;
    float requestedScale_ = 0.0f;
    // The last frame drew a 3D scene (what the scale applies to).
    bool sceneDrawn_ = false;
    bool software_ = false;
    GlFont font_;
    std::string fontPath_;
    std::optional<GlyphAtlas> fontAhead_;
    int gpuReloads_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Sprite*, Texture> textures_;
    std::vector<UiVertex> uiVertices_;
    std::vector<UiBatch> uiBatches_;
    std::vector<GlyphQuad> glyphs_;
    // Draw-state warm-up: the next step (-1: done), and a 2x2 texture with a mip level.
    int warmUpStep_ = 0;
    GLuint warmTexture_ = 0;
    std::int64_t frameNumber_ = 0;
    const Mesh* quad_ = nullptr;
    // Shots at the window's size, read from the next drawn frame; the world they were asked
    // in, for FinishCaptures when no frame comes.
    std::vector<PendingShot> pendingShots_;
    World* pendingWorld_ = nullptr;
    ScreenshotWriter screenshots_; // last: joined first, writing every shot still queued
};

} // namespace engine::gl
