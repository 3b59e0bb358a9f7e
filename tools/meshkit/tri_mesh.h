// TriMesh: the triangle list the mesh kit builds, merges and writes; and the normals pass that
// smooths a surface's normals but keeps them split where faces meet at a hard edge.
//
// Sections: TriMesh; smoothing.
//
// Axes as the engine's: +Y up, +Z along the barrel, +X to the gun's right (left-handed).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace meshkit {

/// An indexed triangle list with one normal and texture coordinate per vertex.
struct TriMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// Appends `other` moved by `transform` (normals by its inverse transpose, renormalised;
    /// a mirroring transform turns the triangles over so they keep facing out).
    void Append(const TriMesh& other, const glm::mat4& transform);
    /// Adds a triangle of three new vertices with the face's normal (hard-edged).
    void AddFlat(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc);
};

/// Rebuilds `mesh` from its triangles: faces whose normals differ by less than `hardAngleDeg`
/// share a smooth vertex normal (weighted by angle), harder edges keep a vertex per side.
/// Texture coordinates split vertices too.
void SmoothNormals(TriMesh& mesh, float hardAngleDeg);

} // namespace meshkit
