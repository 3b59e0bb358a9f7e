// MeshModel: a mesh file (glTF 2.0 binary, `.glb`) read into named nodes, each a list of parts
// (one triangle mesh and its material per glTF primitive), shared through Resources.
//
// Sections: MeshPart and MeshNode; MeshModel; reading a file.
//
// Axes: glTF is right-handed with +X to the model's left; the engine is left-handed with +X
// right. Reading mirrors X (and turns the triangles back), so a file written by tools/ holds
// exactly the vertices the kit built. A node's vertices are in the node's own frame: the scene
// object that draws it supplies the pose (the file's node transforms only assemble the model
// for other viewers).
//
// Materials: a primitive's glTF material gives the colour (baseColorFactor, linear) and the
// shader (metallicFactor ≥ 0.5: LitMetal, else Lit); its extras, when present, name the
// engine's own settings exactly: "shader", "color", "specColor", "shininess", "texture" (a
// resource path, bound by the MeshRenderer that draws the part) and "tiling".
#pragma once

#include "engine/core/resource.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One primitive of a node: its triangles and material (texture not yet bound).
struct MeshPart {
    Mesh mesh;
    Material material;
    /// Resource path of the texture the material names; empty: none.
    std::string texturePath;
};

/// A named glTF node with a mesh.
struct MeshNode {
    std::string name;
    std::vector<MeshPart> parts;
};

/// A mesh file's nodes, in file order; immutable once read.
class MeshModel : public Resource {
public:
    std::vector<MeshNode> nodes;

    /// The node called `name`; for an empty name the first node. Null when there is none.
    const MeshNode* FindNode(std::string_view name) const;
    /// Triangles in every node.
    std::size_t TriangleCount() const;
    std::size_t DecodedBytes() const override;
};

/// Reads a `.glb` held in `bytes`; null with `error` set (one phrase, no file name) when it is
/// not a glTF binary, names data it does not hold, or has no triangles to draw.
std::shared_ptr<MeshModel> ReadMeshModel(const std::string& bytes, std::string& error);

/// The Resources loader for "glb" files; throws the reason when the file cannot be used (the
/// cache logs it as one line with the file's name).
std::shared_ptr<Resource> LoadMeshModelFile(const std::string& filePath);

} // namespace engine
