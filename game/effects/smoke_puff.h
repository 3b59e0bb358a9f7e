// SmokePuff: one soft particle of smoke — a textured quad that always faces the camera (so its
// flat card never shows an edge), keeps a turn of its own about the view, and grows as it goes.
// Rising and fading are the effect's other components (QFX_moveThis, QFX_materialAlphaFader).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace engine {
class TypeRegistry;
}

namespace game {

/// On a smoke particle (a Quad facing −Z): every frame it turns to face the object tagged
/// "MainCamera" (else any camera; with none it keeps its turn), upright, turned by its own angle
/// about the line of sight, and its scale grows linearly from the authored one by `growth` of it a
/// second.
class SmokePuff : public engine::Behaviour {
public:
    /// Scale gained a second, as a fraction of the starting scale (1: twice the size after 1 s).
    float growth = 1.0f;
    /// Largest turn about the line of sight, degrees either way, drawn once (one draw).
    float rollRange = 180.0f;

    /// Draws the turn, remembers the starting scale and faces the camera.
    void Start() override;
    /// Grows and faces the camera.
    void Update() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    void Face();

    engine::ObjectRef camera_;
    glm::vec3 startScale_{1.0f};
    float roll_ = 0.0f;
    float age_ = 0.0f;
};

} // namespace game
