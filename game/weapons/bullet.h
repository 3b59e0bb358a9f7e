// Bullet: the component on a gun's bullet template. It writes one log line on its first frame;
// whatever moves the bullet is on the template itself.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Marks a spawned bullet and reports it in the log.
class Bullet : public engine::Behaviour {
public:
    /// First frame: logs "Called".
    void Start() override;

    /// Registers "Bullet".
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
