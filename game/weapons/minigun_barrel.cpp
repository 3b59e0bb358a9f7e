#include "game/weapons/minigun_barrel.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void MinigunBarrel::Update() {
    const float dt = engine::World::Current()->time().deltaTime;
    transform().Rotate(glm::vec3(0.0f, 0.0f, 1.0f), RevolutionSpeed * dt, engine::Space::Self);
}

void MinigunBarrel::SetFirstSpinning(bool on) {
    engine::World* world = engine::World::Current();
    MinigunBarrel* barrel = world ? world->FindObjectOfType<MinigunBarrel>() : nullptr;
    if (!barrel) {
        engine::Log::Error("No MinigunBarrel in the scene — is the minigun's barrel shown?");
        return;
    }
    barrel->SetEnabled(on);
}

void MinigunBarrel::Register(engine::TypeRegistry& registry) {
    registry.Component<MinigunBarrel>("MinigunBarrel")
        .Field("RevolutionSpeed", &MinigunBarrel::RevolutionSpeed);
}

} // namespace game
