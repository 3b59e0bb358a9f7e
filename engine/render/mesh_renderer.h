// MeshRenderer: draws a primitive mesh at its object's transform with a material.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui_enum_codec.h"

namespace engine {

class TypeRegistry;

ENGINE_UI_ENUM_CODEC(PrimitiveKind, kPrimitiveKindNames);

/// A primitive mesh (scaled by the object's transform) and its own material. Disabled, it draws
/// nothing (reloads hide shells this way).
class MeshRenderer : public Behaviour {
public:
    /// The shape drawn.
    PrimitiveKind mesh = PrimitiveKind::Box;
    /// Sides round the axis of cylinders, cones and spheres (see BuildPrimitive).
    int segments = 24;
    /// Blocks the directional light (off for a ceiling, so the light still reaches the room).
    bool castShadows = true;

    /// This renderer's material; changes apply from the next frame drawn.
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    /// Registers the type; the material's settings appear as the fields "shader", "color",
    /// "tintColor", "specColor", "shininess", "texture" and "tiling".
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

    Material material_;
};

} // namespace engine
