// ScoredBurst: on a grenade, so the range scores it where it bursts rather than where the
// launcher's aiming ray met the board. The gun that fires it sets its muzzle; the first contact
// scores the contact point, and a grenade that touches nothing within `maxFlight` seconds is a
// miss.
#pragma once

#include "engine/core/component.h"

#include <glm/vec3.hpp>

namespace engine {
class TypeRegistry;
}

namespace game {

/// Put it on a projectile template beside its burst-on-contact behaviour.
class ScoredBurst : public engine::Behaviour {
public:
    /// Seconds after which a grenade that has burst nowhere counts as a miss; below the
    /// template's own lifetime, so it is counted before it goes.
    float maxFlight = 5.5f;
    /// Where it left the gun (world), set by the gun when it spawns the grenade.
    glm::vec3 muzzle{0.0f};

    /// Schedules the miss for a flight that never ends in a contact.
    void Start() override;
    /// The first contact scores the burst point.
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// The flight ran out with no contact: a miss. Scheduled by Start.
    void Expire();
    /// True once it has been counted.
    bool scored() const { return scored_; }

    static void Register(engine::TypeRegistry& registry);

private:
    bool scored_ = false;
};

} // namespace game
