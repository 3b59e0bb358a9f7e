// QFX_rocketExplosionOnContact: a projectile that bursts into an explosion where it first
// touches something, then lingers a second (so trails can fade) before it goes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/report_once.h"
#include "engine/reflect/field_types.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// On each collision that begins: spawns `createThis` at its own pose, removes its rigid body
/// and schedules its object's destruction one second later.
class QFX_rocketExplosionOnContact : public engine::Behaviour {
public:
    /// The explosion to spawn.
    engine::TemplateRef createThis;

    /// Spawns, drops the body and schedules destruction; called by physics after a fixed step.
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Registers the type and its field.
    static void Register(engine::TypeRegistry& r);

private:
    bool contacted_ = false;      // a missing rigid body is only a fault on the first contact
    engine::ReportOnce reported_; // a missing template, once
};

} // namespace game
