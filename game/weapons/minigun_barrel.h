// MinigunBarrel: spins the minigun's barrel while enabled; the fire triggers enable and disable
// it.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// The minigun's barrel: turns about its own z axis every frame while enabled.
class MinigunBarrel : public engine::Behaviour {
public:
    /// Spin in degrees per second.
    float RevolutionSpeed = 100.0f;

    /// Turns the barrel by RevolutionSpeed × frame time degrees.
    void Update() override;

    /// Enables or disables the first MinigunBarrel on an active object of the scene; one error
    /// line when there is none.
    static void SetFirstSpinning(engine::World& world, bool on);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
