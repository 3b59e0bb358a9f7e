#include "game/weapons/rotator.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void Rotator::Update() {
    glm::vec3 euler = transform().localEulerAngles();
    euler.y += yaw * world().time().deltaTime;
    transform().SetLocalEulerAngles(euler);
}

void Rotator::Register(engine::TypeRegistry& registry) {
    registry.Component<Rotator>("Rotator").Field("yaw", &Rotator::yaw);
}

} // namespace game
