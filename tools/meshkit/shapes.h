// Shapes of the mesh kit: side profiles extruded with bevelled edges, lathed parts, rounded
// boxes, tubes swept along a path, and the profile builders the gun parts use (rounded
// rectangles, arcs, curved magazines). Every shape comes out with smooth normals split at its
// hard edges, in its own frame (placed by the part that uses it).
//
// Sections: outlines (2-D); solids.
//
// A side profile is an outline in the (z, y) plane — the gun seen from its side, barrel along
// +z — extruded across x. A lathe profile is (radius, z) points turned round the z axis.
#pragma once

#include "tools/meshkit/tri_mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace meshkit {

using Outline = std::vector<glm::vec2>;

/// A rectangle `size` (z, y) centred on `centre`, its corners rounded by `radius` (each arc in
/// `steps` segments; 0 radius: sharp).
Outline RoundedRect(glm::vec2 centre, glm::vec2 size, float radius, int steps = 4);
/// A polygon with each corner rounded by the radius given for it (0: sharp), in `steps`
/// segments; the radius is limited to what the neighbouring edges allow.
Outline RoundCorners(const Outline& corners, const std::vector<float>& radii, int steps = 4);
/// A band between two concentric arcs round `centre` (a curved magazine, a trigger guard's
/// bow): radii `inner` and `outer`, from `fromDeg` to `toDeg` (0 = +z, 90 = +y), `steps` each.
Outline ArcBand(glm::vec2 centre, float inner, float outer, float fromDeg, float toDeg,
                int steps = 12);

/// `outline` extruded across x over `width` (centred on x = 0), its rims rounded by `bevel`
/// in `bevelSteps` segments. The outline must be simple (no crossing edges); either winding.
TriMesh Extrude(const Outline& outline, float width, float bevel, int bevelSteps = 2);
/// `outline` with `hole` cut through it (both simple, the hole inside), extruded as Extrude
/// does; the hole's walls are bevelled too.
TriMesh ExtrudeWithHole(const Outline& outline, const Outline& hole, float width, float bevel,
                        int bevelSteps = 2);
/// `profile` of (radius, z) points turned round the z axis in `segments` sides. An open profile
/// should start and end on the axis (radius 0) to be closed; `closedLoop` joins its last point
/// to its first (a tube with a bore: out along the outside, back along the inside).
TriMesh Lathe(const Outline& profile, int segments, bool closedLoop = false);
/// A box `size` (x, y, z) centred on the origin, every edge rounded by `radius`.
TriMesh RoundedBox(glm::vec3 size, float radius, int steps = 2);
/// A round tube of `radius` along `path` (at least two points), `sides` round; open ends are
/// capped flat.
TriMesh Tube(const std::vector<glm::vec3>& path, float radius, int sides = 10);

} // namespace meshkit
