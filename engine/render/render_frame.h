// RenderFrame: what one frame draws, gathered from the world by the CPU side of the renderer —
// cameras in draw order, the light, opaque meshes (sorted by shader, mesh and material), blended
// meshes and world sprites (sorted back to front per camera), and the UI in draw order — and the
// draw calls made of them: alike meshes (same mesh, materials alike but for their colour) in one
// instanced draw each, per camera and for the light's shadow map, after culling. Every backend
// (GL, headless) consumes the same frame, so the CPU work is measured and tested headless.
//
// The lists are reused from frame to frame: in the steady state building allocates nothing.
#pragma once

#include "engine/core/screen.h"
#include "engine/reflect/field_types.h"
#include "engine/render/mesh.h"
#include "engine/ui/rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Graphic;
class Material;
class Resource;
class Sprite;
class Text;
class World;

/// One camera's view for this frame.
struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    /// World position (after any shake).
    glm::vec3 position{0.0f};
    /// This camera's draws in RenderFrame::batches: the opaque ones from `firstBatch`, then the
    /// blended ones (back to front).
    std::uint32_t firstBatch = 0;
    std::uint32_t opaqueBatches = 0;
    std::uint32_t blendedBatches = 0;
};

/// The scene's light, colours linear and multiplied by intensity.
struct LightSetup {
    /// Unit direction the light travels.
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{0.0f};
    glm::vec3 ambient{0.0f};
    /// The shadow map's view: a box 16 m across round what the first camera looks at, seen
    /// along the light (identity without a camera).
    glm::mat4 viewProjection{1.0f};
};

/// A mesh to draw.
struct MeshItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    /// Sort key of opaque draws (shader, then mesh).
    std::uint64_t key = 0;
    /// Drawn into the light's shadow map.
    bool castsShadows = true;
    /// Second sort key of opaque draws: equal for materials that draw alike (last, so the
    /// fields before it keep their places in an initialiser).
    std::uint64_t materialKey = 0;
    /// The mesh file holding `mesh`; null for primitives (which live as long as the builder).
    const Resource* owner = nullptr;
};

/// What each instance of a draw carries: its model matrix and the colour its material
/// multiplies in (sRGB, alpha as authored).
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

/// One draw call: `count` instances from RenderFrame::instances[first], of `mesh` with
/// `material` (a world sprite batch: no material, `sprite` its texture, unlit).
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Resource* owner = nullptr; // the mesh file holding `mesh`, as MeshItem::owner
    const Material* material = nullptr;
    const Sprite* sprite = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

/// A world sprite, as a unit quad transformed by `model` (size and pivot included).
struct SpriteItem {
    const Sprite* sprite = nullptr;
    glm::mat4 model{1.0f};
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
};

/// An entry of the blended pass: a mesh (index into blendedMeshes) or a sprite (into sprites).
struct BlendRef {
    std::uint32_t index = 0;
    bool isSprite = false;
    int sortingOrder = 0;
    float distance = 0.0f;
};

/// A UI element to draw, in screen pixels.
struct UiItem {
    enum class Kind : std::uint8_t { Image, RawImage, Text };
    Kind kind = Kind::Image;
    Rect rect;
    Color color;
    /// Null: a plain colour.
    const Sprite* sprite = nullptr;
    /// Texture part shown: u0, v0, u1, v1 (v = 0 is the image's top row).
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    /// The text element (Kind::Text).
    const Text* text = nullptr;
    /// Screen pixels per reference unit (scales font sizes).
    float canvasScale = 1.0f;
};

/// One frame's draw lists.
struct RenderFrame {
    std::vector<CameraView> cameras;
    LightSetup light;
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> blendedMeshes;
    std::vector<SpriteItem> sprites;
    std::vector<UiItem> ui;
    /// The draw calls of the meshes and world sprites (each camera's range, then the shadow
    /// map's) and their instances.
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    std::uint32_t shadowFirstBatch = 0;
    std::uint32_t shadowBatches = 0;
    /// Screen size the frame was built for, pixels.
    int width = 0;
    int height = 0;

    /// Clears the lists, keeping their storage.
    void Clear();
    /// Fills `out` with the blended pass for camera `cameraIndex`, back to front (lower
    /// sprite sorting orders first).
    void SortBlended(std::size_t cameraIndex, std::vector<BlendRef>& out) const;
    /// Instances drawn in all batches.
    std::size_t InstanceCount() const { return instances.size(); }
};

/// Builds RenderFrames from a world. Owns the primitive mesh cache.
class RenderFrameBuilder {
public:
    /// Gathers everything `world` draws this frame into `frame`. `shakeOffset` (view space,
    /// world units) moves the main camera.
    void Build(World& world, RenderFrame& frame, glm::vec3 shakeOffset = glm::vec3(0.0f));
    /// The meshes built so far.
    MeshCache& meshes() { return meshes_; }

private:
    /// Fills the frame's batches from its sorted lists (render_batches.cpp).
    void Batch(RenderFrame& frame);

    MeshCache meshes_;
    std::vector<const Camera*> cameras_;
    std::vector<BlendRef> blended_;
    std::vector<std::uint32_t> casters_;
};

/// sRGB colour to linear (per channel, alpha unchanged).
glm::vec3 SrgbToLinear(const Color& c);

} // namespace engine
