/*
 * Turns a collision into an explosion: it spawns the template at the projectile's pose, removes
 * the body so physics stops driving the projectile, and leaves the object to be destroyed later.
 * The handler can run more than once before that, and each run with a template spawns again.
 */
#include "game/effects/qfx_rocket_explosion_on_contact.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_rocketExplosionOnContact::OnCollisionEnter(const engine::Collision&) {
    engine::World& w = world();
    engine::SceneObject& self = gameObject();
    if (createThis.recipe) {
        // Instantiate may return null, so the result is checked before it is detached from any
        // parent.
        if (engine::SceneObject* boom =
                w.Instantiate(*createThis.recipe, transform().position(), transform().rotation()))
            boom->SetParent(nullptr, true);
    } else {
        reported_.Error(0,
                        "QFX_rocketExplosionOnContact on \"{}\": no explosion template{} — set "
                        "createThis",
                        self.name(), createThis.name.empty() ? "" : " \"" + createThis.name + "\"");
    }
    // Later contacts find the body already going; only a body missing from the start is a fault.
    if (auto* body = self.GetComponent<engine::Rigidbody>())
        w.Destroy(body);
    else if (!contacted_)
        engine::Log::Error("QFX_rocketExplosionOnContact on \"{}\": no Rigidbody on the object",
                           self.name());
    // Set only after the body check, so the first contact can still report a missing body.
    contacted_ = true;
    w.Destroy(&self, 1.0f);
}

void QFX_rocketExplosionOnContact::Register(engine::TypeRegistry& r) {
    r.Component<QFX_rocketExplosionOnContact>("QFX_rocketExplosionOnContact")
        .Field("createThis", &QFX_rocketExplosionOnContact::createThis);
}

} // namespace game
