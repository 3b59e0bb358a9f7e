/*
 * Counts a projectile on the range once: Start arms a timer, and whichever comes first, a contact
 * or the timer, sets scored_ and passes the projectile's place to RangeTarget::Land.
 */
#include "game/weapons/scored_burst.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/reflect/type_registry.h"
#include "game/weapons/range_target.h"

namespace game {

void ScoredBurst::Start() {
    Invoke("Expire", maxFlight);
}

void ScoredBurst::OnCollisionEnter(const engine::Collision& collision) {
    if (scored_)
        return;
    scored_ = true;
    CancelInvoke();
    // A collision may carry no contact points; the projectile's own position then serves.
    const glm::vec3 at =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    if (RangeTarget* range = RangeTarget::Find(world()))
        range->Land(at, &collision.gameObject(), muzzle, nullptr);
}

void ScoredBurst::Expire() {
    if (scored_)
        return;
    scored_ = true;
    if (RangeTarget* range = RangeTarget::Find(world()))
        range->Land(transform().position(), nullptr, muzzle, nullptr);
}

void ScoredBurst::Register(engine::TypeRegistry& registry) {
    // The name must match the string Start gives to Invoke.
    registry.Component<ScoredBurst>("ScoredBurst")
        .Field("maxFlight", &ScoredBurst::maxFlight)
        .Method("Expire", &ScoredBurst::Expire);
}

} // namespace game
