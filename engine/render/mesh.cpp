/*
 * Generates the primitive shapes as vertex and index lists and caches them by shape and segment
 * count. BuildPrimitive picks the helpers, each of which appends to the mesh it is given, so a
 * cylinder is a side and two caps in one list. MeshCache::Get normalises the request, then builds
 * on a miss.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The starting index is read before the corners are added, so quads can follow one another in a
// mesh. Corners are not shared between quads, which keeps each face's normal flat: a box has 24
// vertices and 36 indices.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a b c d counter-clockwise seen from the side the normal points to, a at the bottom left.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0.0f, 1.0f}});
    m.vertices.push_back({b, n, {1.0f, 1.0f}});
    m.vertices.push_back({c, n, {1.0f, 0.0f}});
    m.vertices.push_back({d, n, {0.0f, 0.0f}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void BuildBox(Mesh& m) {
    const float h = 0.5f;
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1}); // front (-Z)
    AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});      // back
    AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});      // right
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0}); // left
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});      // top
    AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0}); // bottom
}

// A disc at height y facing `up` (+1) or down (-1).
void AddCap(Mesh& m, int segments, float y, float facing) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n{0.0f, facing, 0.0f};
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    // Runs to segments inclusive: the last rim vertex repeats the first, so the triangle loop can
    // use i + 1 without wrapping. Three segments give 5 vertices and 9 indices.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
        m.vertices.push_back({{x, y, z}, n, {0.5f + x, 0.5f - z}});
    }
    // The order flips with `facing`, so both discs wind the same way when each is seen from its
    // outer side.
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i), b = a + 1;
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

// The side of a cylinder (topRadius 0.5) or cone (topRadius 0).
void AddSide(Mesh& m, int segments, float topRadius) {
    // Tilts the normal upwards: 0 for a cylinder, 0.5 for a cone, where (c, 0.5, s) is
    // perpendicular to the side line (-0.5c, 1, -0.5s).
    const float slope = 0.5f - topRadius; // radius lost over height 1
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Each step adds a bottom and a top vertex, hence the stride of 2 below. The seam column is
    // doubled so that u can reach 1 there. A cone's tip is repeated per column, each copy with its
    // own normal.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = 2.0f * kPi * u;
        const float c = std::cos(a), s = std::sin(a);
        const glm::vec3 n = glm::normalize(glm::vec3{c, slope, s});
        m.vertices.push_back({{0.5f * c, -0.5f, 0.5f * s}, n, {u, 1.0f}});
        m.vertices.push_back({{topRadius * c, 0.5f, topRadius * s}, n, {u, 0.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t b0 = base + 2 * static_cast<std::uint32_t>(i), t0 = b0 + 1;
        const std::uint32_t b1 = b0 + 2, t1 = b0 + 3;
        // On a cone t0 and t1 coincide, so the first triangle has no area and the second forms the
        // side.
        m.indices.insert(m.indices.end(), {b0, t0, t1, b0, t1, b1});
    }
}

void BuildSphere(Mesh& m, int segments) {
    // At least two bands, since a single one would join pole to pole: 3 segments give 2 rings, 16
    // give 8.
    const int rings = std::max(2, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = kPi * v; // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float a = 2.0f * kPi * u;
            const glm::vec3 n{std::sin(phi) * std::cos(a), std::cos(phi),
                              std::sin(phi) * std::sin(a)};
            m.vertices.push_back({0.5f * n, n, {u, v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            // `b` lies directly below `a`, one ring down. With 16 segments a row is 17 long, so r
            // = 1, i = 2 gives a = 19 and b = 36.
            const std::uint32_t a =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
}

} // namespace

int MeshCache::NormalizeSegments(PrimitiveKind kind, int segments) {
    switch (kind) {
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Cone:
    case PrimitiveKind::Sphere:
        return std::clamp(segments, 3, 128);
    default:
        // Shapes without segments map to 0, so that every request for a box shares one cache
        // entry.
        return 0;
    }
}

Mesh BuildPrimitive(PrimitiveKind kind, int segments) {
    Mesh m;
    // Repeated here for direct callers: it keeps the divisions by `segments` away from zero and
    // leaves an already normalised count unchanged.
    segments = MeshCache::NormalizeSegments(kind, segments);
    switch (kind) {
    case PrimitiveKind::None:
        break;
    case PrimitiveKind::Box:
        BuildBox(m);
        break;
    case PrimitiveKind::Cylinder:
        AddSide(m, segments, 0.5f);
        AddCap(m, segments, 0.5f, 1.0f);
        AddCap(m, segments, -0.5f, -1.0f);
        break;
    case PrimitiveKind::Cone:
        AddSide(m, segments, 0.0f);
        AddCap(m, segments, -0.5f, -1.0f);
        break;
    case PrimitiveKind::Sphere:
        BuildSphere(m, segments);
        break;
    case PrimitiveKind::Quad:
        AddQuad(m, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
                {-0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f});
        // The quad is flat, so the default depth of 0.5 does not apply.
        m.halfExtents = {0.5f, 0.5f, 0.0f};
        break;
    }
    return m;
}

const Mesh* MeshCache::Get(PrimitiveKind kind, int segments) {
    if (kind == PrimitiveKind::None)
        return nullptr;
    segments = NormalizeSegments(kind, segments);
    // Segments stay at or below 128 and fit the low 16 bits: a cylinder (2) with 16 segments gets
    // 131072 + 16 = 131088.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(kind) << 16) | static_cast<std::uint32_t>(segments);
    auto it = meshes_.find(key);
    if (it != meshes_.end())
        return it->second.get();
    auto mesh = std::make_unique<Mesh>(BuildPrimitive(kind, segments));
    // Taken before the move empties `mesh`. The pointer stays good while the cache lives, because
    // the map holds owners and growth does not move the meshes.
    const Mesh* out = mesh.get();
    meshes_.emplace(key, std::move(mesh));
    return out;
}

float Mesh::BoundingRadius() const {
    // Compares squared lengths and takes one root: a box gives sqrt(0.75), about 0.866. An empty
    // mesh stores 0, which also counts as worked out. Vertices changed after the first call are
    // not noticed.
    if (radius_ < 0.0f) {
        float r2 = 0.0f;
        for (const MeshVertex& v : vertices)
            r2 = std::max(r2, glm::dot(v.position, v.position));
        radius_ = std::sqrt(r2);
    }
    return radius_;
}

} // namespace engine
