/*
 * Builds triangle meshes from 2-D outlines and 3-D paths. Extrude and ExtrudeWithHole share
 * ExtrudeLoops, which settles the winding of its loops, joins inset copies of them along x into
 * walls and closes both ends through Triangulate; RoundedBox is an Extrude of a RoundedRect. Lathe
 * turns an (r, z) profile round the z axis, and Tube sweeps a ring along a path. Triangles go in
 * flat through AddFacing, which chooses the winding from an outward direction, and SmoothNormals
 * runs once over the finished mesh.
 */
#include "tools/meshkit/shapes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace meshkit {

namespace {

constexpr float kPi = glm::pi<float>();
// Faces meeting at more than this keep their own normals (profile corners, chamfers).
constexpr float kHardAngle = 38.0f;

// Shoelace sum over the loop, with the last point joined to the first: positive when
// counter-clockwise, negative when clockwise.
float SignedArea(const Outline& o) {
    float a = 0.0f;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const glm::vec2 p = o[i], q = o[(i + 1) % o.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5f * a;
}

// Reverses the loop only when its winding differs from the one asked for. Inset and Walls take
// their sides from the winding, so loops must pass through here first.
Outline CounterClockwise(Outline o, bool wantCcw = true) {
    if ((SignedArea(o) > 0.0f) != wantCcw)
        std::reverse(o.begin(), o.end());
    return o;
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Moves every vertex of a loop towards its left side (inside a counter-clockwise loop, away
// from a clockwise hole) by `d`, along the corner's mitre (limited at sharp corners).
Outline Inset(const Outline& o, float d) {
    // Consecutive points must differ, as the edge directions are normalised.
    if (d == 0.0f)
        return o;
    Outline out(o.size());
    const std::size_t n = o.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = o[(i + n - 1) % n], p = o[i], next = o[(i + 1) % n];
        const glm::vec2 e0 = glm::normalize(p - prev), e1 = glm::normalize(next - p);
        const glm::vec2 n0(-e0.y, e0.x), n1(-e1.y, e1.x);
        glm::vec2 m = n0 + n1;
        const float len = glm::length(m);
        // When the path doubles back on itself the two normals cancel, and the first one stands
        // in.
        m = len > 1e-6f ? m / len : n0;
        // Dividing by this cosine keeps both edges exactly `d` away: a right angle has 0.707, so
        // its corner moves 1.41 d. The floor of 0.35 stops a sharp corner from moving further than
        // about 2.86 d.
        const float c = std::max(glm::dot(m, n0), 0.35f);
        out[i] = p + m * (d / c);
    }
    return out;
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f &&
           Cross(a - c, p - c) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon (duplicate vertices from a hole's bridge
// allowed): index triples into `o`.
std::vector<std::uint32_t> Triangulate(const Outline& o) {
    // Corners still to be cut, as indices into `o`. Each cut removes one and emits one triangle,
    // so n points give n - 2 triangles.
    std::vector<std::uint32_t> idx(o.size()), out;
    for (std::size_t i = 0; i < o.size(); ++i)
        idx[i] = static_cast<std::uint32_t>(i);
    std::size_t guard = 0;
    while (idx.size() > 3 && guard < o.size() * o.size()) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const std::uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                                ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = o[ia], b = o[ib], c = o[ic];
            // Only a left turn can be an ear; reflex and straight corners wait until their
            // neighbours have been cut.
            if (Cross(b - a, c - b) <= 1e-12f)
                continue;
            bool ear = true;
            for (std::uint32_t j : idx) {
                // Compares positions as well as indices: a bridge repeats two vertices, and the
                // twin of a corner would otherwise count as lying inside and block the ear.
                if (j == ia || j == ib || j == ic || o[j] == a || o[j] == b || o[j] == c)
                    continue;
                if (InTriangle(o[j], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear)
                continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate leftovers (collinear runs): clip the first corner anyway.
            out.insert(out.end(), {idx[idx.size() - 1], idx[0], idx[1]});
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// A triangle whose winding is turned, when needed, to face `outward`.
void AddFacing(TriMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub,
               glm::vec2 uc, glm::vec3 outward) {
    // Swapping b and c turns the winding round; their texture coordinates must be swapped with
    // them.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f)
        m.AddFlat(a, c, b, ua, uc, ub);
    else
        m.AddFlat(a, b, c, ua, ub, uc);
}

// Outlines hold (z, y), so the first coordinate runs along the gun's z axis and the second is
// height.
glm::vec3 At(float x, glm::vec2 zy) {
    return {x, zy.y, zy.x};
}

// A quad strip between two equal-length loops at x0 and x1; `outward` per edge from the loop's
// own 2-D normal (right of a counter-clockwise loop's edges).
void Walls(TriMesh& m, const Outline& a, float xa, const Outline& b, float xb, float vScale) {
    // Both loops need the same number of points, matched by index, as Inset guarantees for two
    // insets of one loop.
    const std::size_t n = a.size();
    float run = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 e = a[j] - a[i];
        const float len = glm::length(e);
        // The edge (dz, dy) has its right side at (dy, -dz), written here as y = -e.x and z = e.y.
        // For a clockwise hole the right side is the opening, so the same formula serves hole
        // walls too.
        const glm::vec3 outward(0.0f, -e.x, e.y);
        const glm::vec2 u0(run * vScale, xa * vScale), u1((run + len) * vScale, xa * vScale),
            u2((run + len) * vScale, xb * vScale), u3(run * vScale, xb * vScale);
        AddFacing(m, At(xa, a[i]), At(xa, a[j]), At(xb, b[j]), u0, u1, u2, outward);
        AddFacing(m, At(xa, a[i]), At(xb, b[j]), At(xb, b[i]), u0, u2, u3, outward);
        run += len;
    }
}

bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    // Each segment's ends must lie on opposite sides of the other. Areas near zero mean touching
    // or collinear points, which do not count as a crossing.
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && std::abs(d1) > 1e-12f &&
           std::abs(d2) > 1e-12f && std::abs(d3) > 1e-12f && std::abs(d4) > 1e-12f;
}

// True when the segment a–b crosses no edge of `loop` (edges that touch a or b do not count).
bool ClearOf(glm::vec2 a, glm::vec2 b, const Outline& loop) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 c = loop[i], d = loop[(i + 1) % loop.size()];
        if (c == a || c == b || d == a || d == b)
            continue;
        if (SegmentsCross(a, b, c, d))
            return false;
    }
    return true;
}

// Bridges a clockwise hole into a counter-clockwise outline: one loop to ear-clip. The bridge
// is the shortest pair of vertices whose segment crosses neither loop.
Outline Bridge(const Outline& outline, const Outline& hole) {
    std::size_t hi = 0, oi = 0;
    float best = 1e30f;
    for (std::size_t h = 0; h < hole.size(); ++h)
        for (std::size_t o = 0; o < outline.size(); ++o) {
            const float d = glm::dot(outline[o] - hole[h], outline[o] - hole[h]);
            // The cheap distance test comes first, so the edge checks run only for pairs that
            // would improve on the best so far.
            if (d < best && ClearOf(hole[h], outline[o], outline) &&
                ClearOf(hole[h], outline[o], hole)) {
                best = d;
                hi = h;
                oi = o;
            }
        }
    // Walks the outline to the bridge, once round the hole back to its start, then on from the
    // same outline vertex. The bridge is thus walked both ways and both of its ends appear twice:
    // 4 outline and 4 hole points give 10. With the hole clockwise, the solid stays on the left
    // all the way.
    Outline out;
    for (std::size_t i = 0; i <= oi; ++i)
        out.push_back(outline[i]);
    for (std::size_t k = 0; k <= hole.size(); ++k)
        out.push_back(hole[(hi + k) % hole.size()]);
    for (std::size_t i = oi; i < outline.size(); ++i)
        out.push_back(outline[i]);
    return out;
}

TriMesh ExtrudeLoops(const Outline& outlineIn, const Outline* holeIn, float width, float bevel,
                     int bevelSteps) {
    // Callers may pass either winding. The hole is made clockwise so that Inset widens it while
    // shrinking the outline, which bevels both rims into the solid.
    const Outline outline = CounterClockwise(outlineIn);
    const Outline hole = holeIn ? CounterClockwise(*holeIn, false) : Outline{};
    const float half = 0.5f * width;
    // Stopping short of half the width keeps a flat band between the two bevels.
    bevel = std::clamp(bevel, 0.0f, half * 0.95f);
    const int steps = bevel > 0.0f ? std::max(1, bevelSteps) : 0;
    TriMesh m;
    const float uvScale = 8.0f;
    // Layers from the face at -x to the face at +x: (x, inset).
    std::vector<std::pair<float, float>> layers;
    // A quarter circle from the end face (x = -half, inset by the full bevel) to the side wall
    // (inset 0); the next loop mirrors it. Width 0.02, bevel 0.003 and 2 steps give x = -0.01,
    // -0.0091, -0.007 and the same on the plus side. Without a bevel just the two end layers
    // remain.
    for (int k = steps; k >= 0; --k) {
        const float t = static_cast<float>(k) / static_cast<float>(std::max(steps, 1)) * 0.5f * kPi;
        layers.push_back({-(half - bevel + bevel * std::sin(t)), bevel * (1.0f - std::cos(t))});
    }
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(std::max(steps, 1)) * 0.5f * kPi;
        layers.push_back({half - bevel + bevel * std::sin(t), bevel * (1.0f - std::cos(t))});
    }
    for (std::size_t l = 0; l + 1 < layers.size(); ++l) {
        const auto [x0, d0] = layers[l];
        const auto [x1, d1] = layers[l + 1];
        if (x1 - x0 <= 1e-7f && d0 == d1)
            continue;
        Walls(m, Inset(outline, d0), x0, Inset(outline, d1), x1, uvScale);
        if (holeIn)
            Walls(m, Inset(hole, d0), x0, Inset(hole, d1), x1, uvScale);
    }
    // The two faces.
    for (const float sign : {-1.0f, 1.0f}) {
        // The first and last layers share this inset, so one value fits both faces and their edges
        // meet the walls.
        const float d = layers.front().second;
        const Outline face = holeIn ? Bridge(Inset(outline, d), Inset(hole, d)) : Inset(outline, d);
        const std::vector<std::uint32_t> tris = Triangulate(face);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec2 a = face[tris[i]], b = face[tris[i + 1]], c = face[tris[i + 2]];
            AddFacing(m, At(sign * half, a), At(sign * half, b), At(sign * half, c), a * uvScale,
                      b * uvScale, c * uvScale, {sign, 0.0f, 0.0f});
        }
    }
    SmoothNormals(m, kHardAngle);
    return m;
}

} // namespace

Outline RoundCorners(const Outline& corners, const std::vector<float>& radii, int steps) {
    Outline out;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = corners[(i + n - 1) % n], p = corners[i],
                        next = corners[(i + 1) % n];
        // Corners beyond the end of the radii list stay sharp.
        float r = i < radii.size() ? radii[i] : 0.0f;
        const glm::vec2 d0 = prev - p, d1 = next - p;
        const float l0 = glm::length(d0), l1 = glm::length(d1);
        if (r <= 0.0f || l0 < 1e-6f || l1 < 1e-6f) {
            out.push_back(p);
            continue;
        }
        const glm::vec2 u0 = d0 / l0, u1 = d1 / l1;
        const float angle = std::acos(std::clamp(glm::dot(u0, u1), -1.0f, 1.0f));
        // Nearly straight or folded-back corners have no usable arc, as the tangent and sine below
        // would run to extremes; the point is kept as it is.
        if (angle < 1e-3f || angle > kPi - 1e-3f) {
            out.push_back(p);
            continue;
        }
        // Distance from the corner to where the arc touches each edge; at a right angle it equals
        // the radius. Each corner may use 49% of its shorter edge, so two arcs on one edge never
        // overlap. With edges of 0.01, a radius of 0.008 shrinks to 0.0049.
        float t = r / std::tan(0.5f * angle);
        const float limit = 0.49f * std::min(l0, l1);
        if (t > limit) {
            t = limit;
            r = t * std::tan(0.5f * angle);
        }
        const glm::vec2 a = p + u0 * t, b = p + u1 * t;
        const glm::vec2 centre = p + glm::normalize(u0 + u1) * (r / std::sin(0.5f * angle));
        float a0 = std::atan2(a.y - centre.y, a.x - centre.x);
        float a1 = std::atan2(b.y - centre.y, b.x - centre.x);
        // Brought into half a turn either way, so the arc takes the short way between its ends,
        // even where atan2 jumps from pi to -pi.
        float sweep = a1 - a0;
        while (sweep > kPi)
            sweep -= 2.0f * kPi;
        while (sweep < -kPi)
            sweep += 2.0f * kPi;
        for (int s = 0; s <= steps; ++s) {
            const float ang = a0 + sweep * static_cast<float>(s) / static_cast<float>(steps);
            out.push_back(centre + r * glm::vec2(std::cos(ang), std::sin(ang)));
        }
    }
    return out;
}

Outline RoundedRect(glm::vec2 centre, glm::vec2 size, float radius, int steps) {
    const glm::vec2 h = 0.5f * size;
    return RoundCorners({centre + glm::vec2(-h.x, -h.y), centre + glm::vec2(h.x, -h.y),
                         centre + glm::vec2(h.x, h.y), centre + glm::vec2(-h.x, h.y)},
                        {radius, radius, radius, radius}, steps);
}

// Goes out along the outer arc and back along the inner one to form a single loop of 2 * (steps +
// 1) points. Angles are in degrees from the first axis towards the second.
Outline ArcBand(glm::vec2 centre, float inner, float outer, float fromDeg, float toDeg, int steps) {
    Outline out;
    for (int s = 0; s <= steps; ++s) {
        const float a = glm::radians(fromDeg + (toDeg - fromDeg) * static_cast<float>(s) /
                                                   static_cast<float>(steps));
        out.push_back(centre + outer * glm::vec2(std::cos(a), std::sin(a)));
    }
    for (int s = steps; s >= 0; --s) {
        const float a = glm::radians(fromDeg + (toDeg - fromDeg) * static_cast<float>(s) /
                                                   static_cast<float>(steps));
        out.push_back(centre + inner * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

TriMesh Extrude(const Outline& outline, float width, float bevel, int bevelSteps) {
    return ExtrudeLoops(outline, nullptr, width, bevel, bevelSteps);
}

TriMesh ExtrudeWithHole(const Outline& outline, const Outline& hole, float width, float bevel,
                        int bevelSteps) {
    return ExtrudeLoops(outline, &hole, width, bevel, bevelSteps);
}

TriMesh Lathe(const Outline& profile, int segments, bool closedLoop) {
    TriMesh m;
    segments = std::clamp(segments, 3, 128);
    const std::size_t n = profile.size();
    // An open profile has no edge from its last point to its first; a closed one does.
    const std::size_t edges = closedLoop ? n : n - 1;
    // The profile's own winding tells which side of it is outside.
    const float orientation = SignedArea(profile) >= 0.0f ? 1.0f : -1.0f;
    float run = 0.0f;
    for (std::size_t i = 0; i < edges; ++i) {
        const glm::vec2 p = profile[i], q = profile[(i + 1) % n];
        const float len = glm::length(q - p);
        // Outside is right of the edges of a counter-clockwise (r, z) loop; an open profile is
        // taken as closed along the axis.
        const glm::vec2 side = glm::vec2(q.y - p.y, -(q.x - p.x)) * orientation;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            auto pt = [](glm::vec2 rz, float a) {
                return glm::vec3(rz.x * std::sin(a), rz.x * std::cos(a), rz.y);
            };
            const glm::vec3 mid = pt(glm::vec2(1.0f, 0.0f), 0.5f * (a0 + a1));
            const glm::vec3 outward =
                glm::vec3(mid.x, mid.y, 0.0f) * side.x + glm::vec3(0.0f, 0.0f, side.y);
            const float u0 = static_cast<float>(s) / static_cast<float>(segments),
                        u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec2 t0(u0, run * 8.0f), t1(u1, run * 8.0f), t2(u1, (run + len) * 8.0f),
                t3(u0, (run + len) * 8.0f);
            // A point on the axis is the same at every angle, so the triangle with two corners
            // there would be empty. A quad touching the axis thus becomes one triangle.
            if (p.x > 1e-7f)
                AddFacing(m, pt(p, a0), pt(p, a1), pt(q, a1), t0, t1, t2, outward);
            if (q.x > 1e-7f)
                AddFacing(m, pt(p, a0), pt(q, a1), pt(q, a0), t0, t2, t3, outward);
        }
        run += len;
    }
    // A wider limit than for extrusions, so coarse round parts still shade as round: 8 segments
    // meet at 45 degrees and are smoothed, 6 meet at 60 and show their faces.
    SmoothNormals(m, kHardAngle + 12.0f);
    return m;
}

TriMesh RoundedBox(glm::vec3 size, float radius, int steps) {
    // The same radius rounds the outline and bevels the ends, so it is held below half of the
    // smallest side: a 0.02 thick box gets at most 0.009.
    radius = std::min(radius, 0.45f * std::min({size.x, size.y, size.z}));
    return Extrude(RoundedRect({0.0f, 0.0f}, {size.z, size.y}, radius, steps), size.x, radius,
                   steps);
}

TriMesh Tube(const std::vector<glm::vec3>& path, float radius, int sides) {
    TriMesh m;
    if (path.size() < 2)
        return m;
    sides = std::clamp(sides, 3, 64);
    std::vector<glm::vec3> tangents(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Inner points take the direction from the previous to the next point, so a ring at a bend
        // lies between both segments; the ends use their single segment. Points that make up such
        // a pair must differ.
        const glm::vec3 a = path[i == 0 ? 0 : i - 1], b = path[std::min(i + 1, path.size() - 1)];
        tangents[i] = glm::normalize(b - a);
    }
    // Parallel transport keeps the rings from twisting.
    glm::vec3 normal = std::abs(tangents[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // Starts from an axis well away from the path's direction, then removes the part along it,
    // leaving a vector at right angles to the path.
    normal = glm::normalize(normal - tangents[0] * glm::dot(normal, tangents[0]));
    std::vector<std::vector<glm::vec3>> rings(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            // Carries the previous ring's normal over and only removes what now points along the
            // path. Choosing a new one at each point could turn neighbouring rings against each
            // other and twist the walls.
            normal = normal - tangents[i] * glm::dot(normal, tangents[i]);
            normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : normal;
        }
        const glm::vec3 binormal = glm::cross(tangents[i], normal);
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            rings[i].push_back(path[i] + radius * (std::cos(a) * normal + std::sin(a) * binormal));
        }
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        for (int s = 0; s < sides; ++s) {
            // The vertex index wraps to 0 at the seam, while uv1 uses s + 1, so the last quad ends
            // at u = 1 instead of running back to 0.
            const int t = (s + 1) % sides;
            const glm::vec3 out = rings[i][static_cast<std::size_t>(s)] - path[i];
            const glm::vec2 uv0(static_cast<float>(s) / static_cast<float>(sides),
                                static_cast<float>(i)),
                uv1(static_cast<float>(s + 1) / static_cast<float>(sides), static_cast<float>(i)),
                uv2(uv1.x, static_cast<float>(i + 1)), uv3(uv0.x, static_cast<float>(i + 1));
            AddFacing(m, rings[i][static_cast<std::size_t>(s)],
                      rings[i][static_cast<std::size_t>(t)],
                      rings[i + 1][static_cast<std::size_t>(t)], uv0, uv1, uv2, out);
            AddFacing(m, rings[i][static_cast<std::size_t>(s)],
                      rings[i + 1][static_cast<std::size_t>(t)],
                      rings[i + 1][static_cast<std::size_t>(s)], uv0, uv2, uv3, out);
        }
    // Closes both ends with a fan from the ring's first vertex, sides - 2 triangles each, facing
    // away from the tube.
    for (const std::size_t end : {std::size_t{0}, path.size() - 1}) {
        const glm::vec3 facing = end == 0 ? -tangents[0] : tangents[end];
        for (int s = 1; s + 1 < sides; ++s)
            AddFacing(m, rings[end][0], rings[end][static_cast<std::size_t>(s)],
                      rings[end][static_cast<std::size_t>(s + 1)], {0, 0}, {0, 0}, {0, 0}, facing);
    }
    SmoothNormals(m, 50.0f);
    return m;
}

} // namespace meshkit
