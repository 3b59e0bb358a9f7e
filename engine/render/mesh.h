// Mesh: triangle meshes built from primitives (box, cylinder, cone, sphere, quad), and the cache
// that builds each (kind, segments) pair once.
//
// Every primitive fits the unit cube centred on the origin: the box is 1×1×1, the cylinder and
// cone stand along +Y with diameter 1 and height 1 (the cone's tip at +0.5), the sphere has
// diameter 1, and the quad lies in the XY plane facing -Z (towards a default camera).
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// The shapes a MeshRenderer can draw.
enum class PrimitiveKind : std::uint8_t { None, Box, Cylinder, Cone, Sphere, Quad };
/// Names as written in scene files ("Box"), in enum order.
inline constexpr std::array<std::string_view, 6> kPrimitiveKindNames{"None", "Box",    "Cylinder",
                                                                     "Cone", "Sphere", "Quad"};

/// One vertex: position, normal (unit), texture coordinate (v = 0 at the top of an image).
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
    glm::vec2 uv{0.0f};
};

/// An indexed triangle list; immutable once built.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    /// Half the extent along each axis (for sorting and culling).
    glm::vec3 halfExtents{0.5f};

    /// Radius of the sphere round the origin that holds every vertex (for culling), worked out
    /// at the first call: any mesh, however built, culls by its own vertices.
    float BoundingRadius() const;

    /// BoundingRadius's answer once worked out (negative before); public and last so a mesh
    /// stays an aggregate. Meshes are drawn from the main thread only.
    mutable float radius_ = -1.0f;
};

/// Builds a primitive; `segments` (clamped to [3, 128]) is the number of sides round the axis
/// of cylinders and cones and of longitude bands of spheres (half as many latitude bands).
Mesh BuildPrimitive(PrimitiveKind kind, int segments);

/// Primitive meshes by (kind, segments), each built once and kept for the cache's life.
class MeshCache {
public:
    /// The mesh for this pair, built on first use; null for PrimitiveKind::None.
    const Mesh* Get(PrimitiveKind kind, int segments);
    /// Number of distinct meshes built.
    std::size_t size() const { return meshes_.size(); }

    /// The segment count a request is served with (boxes and quads ignore it).
    static int NormalizeSegments(PrimitiveKind kind, int segments);

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<Mesh>> meshes_;
};

} // namespace engine
