// QFX_detachToWorld: an effect spawned under a moving parent that should stay where it appeared.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Makes its object a root on the first frame, keeping its world position and rotation.
class QFX_detachToWorld : public engine::Behaviour {
public:
    /// Clears the parent; called once on the first frame.
    void Start() override;

    /// Registers the type.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
