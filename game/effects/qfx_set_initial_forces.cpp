/*
 * Gives a rigid body a single random push and spin when its object starts. Six values are drawn
 * from the world's shared generator, force first and torque second, and each triple is applied in
 * the body's own axes or in world axes as its flag says. Without a body nothing is drawn or
 * applied.
 */
#include "game/effects/qfx_set_initial_forces.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_SetInitialForces::Start() {
    auto* body = gameObject().GetComponent<engine::Rigidbody>();
    // Checked before drawing, so a misauthored template does not shift everyone's draws.
    if (!body) {
        engine::Log::Error("QFX_SetInitialForces on \"{}\": no Rigidbody on the object — add one "
                           "to the template",
                           gameObject().name());
        return;
    }
    engine::Random& rnd = world().random();
    glm::vec3 force;
    // The deviation is a half-width around the mean: x = 10 with xDeviation = 2 draws between 8
    // and 12, and a deviation of 0 leaves just the mean.
    force.x = rnd.Range(x - xDeviation, x + xDeviation);
    force.y = rnd.Range(y - yDeviation, y + yDeviation);
    force.z = rnd.Range(z - zDeviation, z + zDeviation);
    if (relativeForce)
        body->AddRelativeForce(force);
    else
        body->AddForce(force);

    glm::vec3 torque;
    torque.x = rnd.Range(xRot - xRotDeviation, xRot + xRotDeviation);
    torque.y = rnd.Range(yRot - yRotDeviation, yRot + yRotDeviation);
    torque.z = rnd.Range(zRot - zRotDeviation, zRot + zRotDeviation);
    // Scaling after the draw widens the spread along with the mean: xRot = 1, xRotDeviation = 0.5
    // and a scale of 100 give 50 to 150.
    torque *= torqueScale;
    if (relativeTorque)
        body->AddRelativeTorque(torque);
    else
        body->AddTorque(torque);
}

void QFX_SetInitialForces::Register(engine::TypeRegistry& r) {
    using T = QFX_SetInitialForces;
    r.Component<T>("QFX_SetInitialForces")
        .Field("relativeForce", &T::relativeForce)
        .Field("x", &T::x)
        .Field("xDeviation", &T::xDeviation)
        .Field("y", &T::y)
        .Field("yDeviation", &T::yDeviation)
        .Field("z", &T::z)
        .Field("zDeviation", &T::zDeviation)
        .Field("relativeTorque", &T::relativeTorque)
        .Field("torqueScale", &T::torqueScale)
        .Field("xRot", &T::xRot)
        .Field("xRotDeviation", &T::xRotDeviation)
        .Field("yRot", &T::yRot)
        .Field("yRotDeviation", &T::yRotDeviation)
        .Field("zRot", &T::zRot)
        .Field("zRotDeviation", &T::zRotDeviation);
}

} // namespace game
