// arrow: a self-propelled bolt. It pushes itself along its own +Z while it has a body, and on its
// first impact sticks into what it hit, pushes that, and sends "Damage" up its hierarchy.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
struct Collision;
} // namespace engine

namespace game {

/// The projectile behaviour on a crossbow's bolt template (needs a Rigidbody and a collider).
class arrow : public engine::Behaviour {
public:
    /// Force (N) added every frame along the arrow's own +Z while it still has a Rigidbody.
    float speed = 100.0f;
    /// Value sent with the "Damage" message on impact.
    float damage = 50.0f;

    /// Every frame: pushes the arrow forward while its body exists.
    void Update() override;
    /// On the first impact with a contact point: sticks, pushes the hit body, sends "Damage",
    /// drops its own body. Later impacts are ignored.
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// True once the arrow has stuck into something.
    bool stuck() const { return stuck_; }

    /// Registers "arrow" with its fields.
    static void Register(engine::TypeRegistry& registry);

private:
    bool stuck_ = false;
};

} // namespace game
