// GlbWriter: a mesh kit model — named nodes, each with one merged mesh per material — written
// as a glTF 2.0 binary (.glb) that the engine reads (engine/render/mesh_model.h) and that the
// Khronos validator passes.
//
// Sections: KitMaterial, KitNode, KitModel; writing.
//
// The file is right-handed as glTF wants: X is mirrored on the way out (the engine mirrors it
// back). Materials carry PBR values for other viewers and the engine's own settings in extras.
#pragma once

#include "tools/meshkit/tri_mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace meshkit {

/// A material as the engine's MeshRenderer takes it; colours as "#rrggbb" sRGB.
struct KitMaterial {
    std::string name;
    std::string shader = "Lit";
    std::string color = "#ffffff";
    std::string specColor;
    float shininess = 32.0f;
    std::string texture;
    glm::vec2 tiling{1.0f, 1.0f};
};

/// One node: its pose in its parent (for viewers; the engine's object supplies it) and its
/// meshes, one per material used (index into KitModel::materials).
struct KitNode {
    std::string name;
    int parent = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::pair<int, TriMesh>> meshes;
    /// False when the gun's object starts with its renderer off (a reload's shell): pictures
    /// of the gun at rest leave it out.
    bool shownAtRest = true;
};

struct KitModel {
    std::vector<KitMaterial> materials;
    std::vector<KitNode> nodes;
    /// How the button picture turns the gun from the plain side view: yaw (about y, the
    /// muzzle towards the viewer) and pitch (about the barrel's cross axis, seen from above),
    /// degrees; a crossbow's limbs only show from above.
    glm::vec2 iconTurn{0.0f};

    std::size_t TriangleCount() const;
    /// The meshes drawn: one per (node, material).
    std::size_t DrawCount() const;
};

/// The model as .glb bytes; empty with `error` when it cannot be written.
std::string GlbBytes(const KitModel& model, std::string& error);
/// Writes the model to `path`; false with `error` when it cannot.
bool WriteGlb(const KitModel& model, const std::string& path, std::string& error);

} // namespace meshkit
