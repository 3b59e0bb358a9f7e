// DynamicButtonClick: the control dispatcher on "ButtonHandler". Every UI button calls
// Click(control) with its own object name; the dispatcher also holds the camera rig.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// The control dispatcher and the holder of the camera rig.
class DynamicButtonClick : public engine::Behaviour {
public:
    /// Camera set-ups of the rig, switched by the gun's distance.
    engine::ObjectRef CloseCamera;
    engine::ObjectRef MediumCamera;
    engine::ObjectRef FarCamera;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
