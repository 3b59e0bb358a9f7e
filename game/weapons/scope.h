// Scope: marks a gun as scoped (the sniper rifles) and says how far its scope magnifies. The
// HUD's scope control shows for a gun that carries one (ScopeView).
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Put on a gun object beside its Player.
class Scope : public engine::Component {
public:
    /// How many times the scope magnifies: the view's field of view narrows so that the tangent
    /// of its half-angle is 1/`magnification` of the open view's. Values below 1 read as 1.
    float magnification = 4.0f;

    /// Registers "Scope" and its field.
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
