// QFX_destroyThisTimed: an effect that removes itself a fixed time after its first frame.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Destroys its own object `destroyTime` scaled seconds after its first frame.
class QFX_destroyThisTimed : public engine::Behaviour {
public:
    /// Lifetime in seconds from the first frame; 0 or less removes it at the end of that frame.
    float destroyTime = 5.0f;

    /// Schedules the destruction; called once on the first frame.
    void Start() override;

    /// Registers the type and its field.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
