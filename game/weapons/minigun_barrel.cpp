#include "game/weapons/minigun_barrel.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void MinigunBarrel::Update() {
    const float dt = world().time().deltaTime;
    transform().Rotate(glm::vec3(0.0f, 0.0f, 1.0f), RevolutionSpeed * dt, engine::Space::Self);
}

void MinigunBarrel::SetFirstSpinning(engine::World& world, bool on) {
    MinigunBarrel* barrel = world.FindObjectOfType<MinigunBarrel>();
    // The minigun may have been put away since the press (another gun, the menu): its barrel
    // still stops, or it would be found spinning when the minigun comes back.
    for (std::size_t i = 0; !barrel && i < world.roots().size(); ++i)
        barrel = world.roots()[i]->GetComponentInChildren<MinigunBarrel>(true);
    if (!barrel) {
        engine::Log::Error("No MinigunBarrel in the scene — does the minigun's barrel carry one?");
        return;
    }
    barrel->SetEnabled(on);
}

void MinigunBarrel::Register(engine::TypeRegistry& registry) {
    registry.Component<MinigunBarrel>("MinigunBarrel")
        .Field("RevolutionSpeed", &MinigunBarrel::RevolutionSpeed);
}

} // namespace game
