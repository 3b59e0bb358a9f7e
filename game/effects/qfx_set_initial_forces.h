// QFX_SetInitialForces: a random kick (force and torque) that debris and sparks get once.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Adds one random continuous force and torque to its object's rigid body on the first frame;
/// each acts over a single physics step.
class QFX_SetInitialForces : public engine::Behaviour {
public:
    /// The force is in the body's own axes (true) or world axes (false).
    bool relativeForce = true;
    /// Mean force along x, y, z (N) and the half-widths of their uniform spreads.
    float x = 0.0f;
    float xDeviation = 0.0f;
    float y = 0.0f;
    float yDeviation = 0.0f;
    float z = 0.0f;
    float zDeviation = 0.0f;
    /// The torque is in the body's own axes (true) or world axes (false).
    bool relativeTorque = true;
    /// Factor on each torque component after the draw.
    float torqueScale = 100.0f;
    /// Mean torque about x, y, z before scaling (N·m) and the half-widths of their spreads.
    float xRot = 0.0f;
    float xRotDeviation = 0.0f;
    float yRot = 0.0f;
    float yRotDeviation = 0.0f;
    float zRot = 0.0f;
    float zRotDeviation = 0.0f;

    /// Draws force x, y, z then torque x, y, z and adds both; called once on the first frame.
    void Start() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
