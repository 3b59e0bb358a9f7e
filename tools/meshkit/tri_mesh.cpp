/*
 * Builds triangle meshes by merging transformed copies and adding single flat faces, then
 * recomputes their normals. Appending and adding keep positions, normals and uvs the same length,
 * so one index addresses all three. Smoothing reads only positions, uvs and indices, ignores the
 * stored normals and replaces the whole mesh, so it belongs after the geometry is assembled.
 */
#include "tools/meshkit/tri_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace meshkit {

void TriMesh::Append(const TriMesh& other, const glm::mat4& transform) {
    // Taken before any vertex is pushed, so the other mesh's index 0 lands on its first copied
    // vertex.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        const glm::vec3 n = normalMatrix * other.normals[i];
        const float len = glm::length(n);
        normals.push_back(len > 0.0f ? n / len : glm::vec3(0, 1, 0));
        uvs.push_back(other.uvs[i]);
    }
    // A negative determinant means the transform mirrors; swapping the last two corners, (0, 1, 2)
    // to (0, 2, 1), restores the winding.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void TriMesh::AddFlat(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub,
                      glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    uvs.insert(uvs.end(), {ua, ub, uc});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void SmoothNormals(TriMesh& mesh, float hardAngleDeg) {
    // Cosine falls as the angle grows, so a dot product below this means a harder edge: 60 degrees
    // gives 0.5, and faces 45 degrees apart (0.71) still blend.
    const float cosHard = std::cos(glm::radians(hardAngleDeg));
    const std::size_t triangles = mesh.indices.size() / 3;
    std::vector<glm::vec3> faceNormal(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3& a = mesh.positions[mesh.indices[3 * t]];
        const glm::vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A degenerate face gets a zero normal, so it adds nothing to its neighbours' sums.
        faceNormal[t] = len > 1e-12f ? n / len : glm::vec3(0.0f);
    }
    // Corners by welded position (0.01 mm grid), then grouped by normal within the hard angle.
    auto key = [](const glm::vec3& p) {
        return std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f),
                               std::lround(p.z * 1e5f));
    };
    std::map<std::tuple<long, long, long>, std::vector<std::size_t>> corners;
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        corners[key(mesh.positions[mesh.indices[i]])].push_back(i);

    TriMesh out;
    // Sized up front because corners are visited by position, not in index order; each result goes
    // back to its own slot, keeping triangle order and winding.
    out.indices.resize(mesh.indices.size());
    std::map<std::tuple<long, long, long, long, long>, std::uint32_t> made;
    for (const auto& [k, list] : corners) {
        for (std::size_t ci : list) {
            const std::size_t t = ci / 3;
            const glm::vec3 fn = faceNormal[t];
            glm::vec3 sum(0.0f);
            for (std::size_t cj : list) {
                const glm::vec3 other = faceNormal[cj / 3];
                // Each corner compares with its own face, not through a chain: with faces at 0, 30
                // and 60 degrees and a limit of 40, the middle one blends all three, the outer
                // ones only two.
                if (glm::dot(fn, other) < cosHard)
                    continue;
                // Weighted by the corner's angle so dense fans do not pull the normal.
                const std::size_t tj = cj / 3, corner = cj % 3;
                const glm::vec3 p = mesh.positions[mesh.indices[cj]];
                const glm::vec3 e1 = mesh.positions[mesh.indices[3 * tj + (corner + 1) % 3]] - p;
                const glm::vec3 e2 = mesh.positions[mesh.indices[3 * tj + (corner + 2) % 3]] - p;
                const float l = glm::length(e1) * glm::length(e2);
                // The clamp keeps rounding just past 1 from making acos return NaN.
                const float angle =
                    l > 0.0f ? std::acos(std::clamp(glm::dot(e1, e2) / l, -1.0f, 1.0f)) : 0.0f;
                sum += other * angle;
            }
            const float len = glm::length(sum);
            const glm::vec3 n =
                len > 1e-12f ? sum / len : (glm::length(fn) > 0 ? fn : glm::vec3(0, 1, 0));
            const glm::vec2 uv = mesh.uvs[mesh.indices[ci]];
            // Rounding lets normals that differ only by summation order share a vertex.
            const auto vkey = std::make_tuple(
                std::lround(n.x * 1000.0f), std::lround(n.y * 1000.0f), std::lround(n.z * 1000.0f),
                std::lround(uv.x * 4096.0f), std::lround(uv.y * 4096.0f));
            // One vertex per (welded position, normal, uv): `made` holds this position's.
            auto [it, fresh] = made.try_emplace(vkey, 0u);
            if (fresh) {
                it->second = static_cast<std::uint32_t>(out.positions.size());
                out.positions.push_back(mesh.positions[mesh.indices[ci]]);
                out.normals.push_back(n);
                out.uvs.push_back(uv);
            }
            out.indices[ci] = it->second;
        }
        // The key holds no position, so keeping entries would tie corners elsewhere to this
        // point's vertices.
        made.clear();
    }
    mesh = std::move(out);
}

} // namespace meshkit
