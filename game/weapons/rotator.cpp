#include "game/weapons/rotator.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void Rotator::Awake() {
    rest_ = transform().localRotation();
}

void Rotator::OnDisable() {
    // Hiding the stand (back to the menus) disables nothing: its own flag is still on.
    if (enabled())
        return;
    if (faceRestWhenStopped)
        transform().SetLocalRotation(rest_);
    stopPose_ = transform().localRotation();
    stopped_ = true;
}

void Rotator::ReturnToStopPose() {
    if (stopped_ && !enabled())
        transform().SetLocalRotation(stopPose_);
}

void Rotator::Update() {
    // Euler angles turn Z, then X, then Y, so adding to y is a turn about the parent's up axis
    // applied last; composing it directly keeps x and z free of round-trip drift.
    const float degrees = yaw * world().time().deltaTime;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    transform().SetLocalRotation(turn * transform().localRotation());
}

void Rotator::Register(engine::TypeRegistry& registry) {
    registry.Component<Rotator>("Rotator")
        .Field("yaw", &Rotator::yaw)
        .Field("faceRestWhenStopped", &Rotator::faceRestWhenStopped);
}

} // namespace game
