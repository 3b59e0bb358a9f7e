// Position: an empty marker component that templates carry to mark a point.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// A marker with no behaviour.
class Position : public engine::Behaviour {
public:
    /// Registers "Position".
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
