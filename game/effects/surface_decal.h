// SurfaceDecal: lays a flat mark (a scorch, a quad facing -Z) onto the surface its effect burst
// against, whichever way that surface faces.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// On its first frame, looks for the nearest surface ahead (its own +Z, the line of fire) and
/// below, within `reach`; lays its object on it, `lift` off the face, facing out along the
/// surface's normal. With nothing within reach it stays as it was placed.
class SurfaceDecal : public engine::Behaviour {
public:
    /// How far ahead and below a surface is looked for (m).
    float reach = 0.15f;
    /// Gap left between the mark and the face, so it does not flicker into it (m).
    float lift = 0.006f;

    /// Finds the surface and lays the mark on it; called once.
    void Start() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
