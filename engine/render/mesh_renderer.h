// MeshRenderer: draws a primitive mesh, or a node of a mesh file, at its object's transform.
//
// Sections: the primitive and its material; the mesh file and its parts.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_model.h"
#include "engine/ui/ui_enum_codec.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TypeRegistry;

ENGINE_UI_ENUM_CODEC(PrimitiveKind, kPrimitiveKindNames);

/// A primitive mesh (scaled by the object's transform) and its own material, or — when
/// `meshFile` is set — the parts of one node of a mesh file, each with the file's material
/// (the primitive fields and this renderer's material then go unused). Disabled, it draws
/// nothing (reloads hide shells this way); a mesh file that could not be read (one line, from
/// the resources) draws nothing.
class MeshRenderer : public Behaviour {
public:
    /// One drawn part of the mesh file: its triangles and its material, texture bound.
    struct BoundPart {
        const Mesh* mesh = nullptr;
        Material material;
    };

    /// The shape drawn.
    PrimitiveKind mesh = PrimitiveKind::Box;
    /// Sides round the axis of cylinders, cones and spheres (see BuildPrimitive).
    int segments = 24;
    /// Blocks the directional light (off for a ceiling, so the light still reaches the room).
    bool castShadows = true;

    /// The mesh file's resource path ("Mesh/Gun01", as a texture is named); empty: the
    /// primitive `mesh`. Read through the world's resources when the renderer wakes.
    std::string meshFile() const { return meshFile_; }
    /// The node of `meshFile` drawn; empty: its first node.
    std::string meshNode() const { return meshNode_; }
    void SetMeshFile(std::string path);
    void SetMeshNode(std::string node);
    /// The mesh file read (null until awake, or when it could not be read).
    const std::shared_ptr<const MeshModel>& model() const { return model_; }
    /// The parts drawn from the mesh file (empty without one, or when its node is missing).
    const std::vector<BoundPart>& parts() const { return parts_; }

    /// Calls `visit(const Mesh&)` for each mesh this renderer draws: its file node's parts, or
    /// its primitive from `primitives` (bounds, picking, checks).
    template <class F>
    void VisitMeshes(MeshCache& primitives, F&& visit) const {
        if (!meshFile_.empty()) {
            for (const BoundPart& part : parts_)
                visit(*part.mesh);
        } else if (const Mesh* m = primitives.Get(mesh, segments)) {
            visit(*m);
        }
    }

    void Awake() override;

    /// This renderer's material; changes apply from the next frame drawn.
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    /// Registers the type; the material's settings appear as the fields "shader", "color",
    /// "tintColor", "specColor", "shininess", "texture" and "tiling", the mesh file's as
    /// "meshFile" and "meshNode".
    static void Register(TypeRegistry& r);

private:
    ShaderKind shader() const { return material_.shader; }
    void SetShader(ShaderKind k) { material_.shader = k; }
    Color color() const { return material_.GetColor(Material::kColor); }
    void SetColor(Color c) { material_.SetColor(Material::kColor, c); }
    Color tintColor() const { return material_.GetColor(Material::kTintColor); }
    void SetTintColor(Color c) { material_.SetColor(Material::kTintColor, c); }
    Color specColor() const { return material_.GetColor(Material::kSpecColor); }
    void SetSpecColor(Color c) { material_.SetColor(Material::kSpecColor, c); }
    float shininess() const { return material_.shininess; }
    void SetShininess(float s) { material_.shininess = s; }
    glm::vec2 tiling() const { return material_.tiling; }
    void SetTiling(glm::vec2 t) { material_.tiling = t; }
    std::shared_ptr<const Sprite> texture() const { return material_.texture; }
    void SetTexture(std::shared_ptr<const Sprite> t) { material_.texture = std::move(t); }

    // Binds the node's parts and their textures, once the world's resources can be asked.
    void BindParts();

    Material material_;
    std::string meshFile_;
    std::string meshNode_;
    std::shared_ptr<const MeshModel> model_;
    std::vector<BoundPart> parts_;
    bool awake_ = false;
};

} // namespace engine
