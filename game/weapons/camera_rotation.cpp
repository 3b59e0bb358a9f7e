#include "game/weapons/camera_rotation.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"

namespace game {

void CameraRotation::Update() {
    engine::Camera* camera = engine::Camera::main(world());
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!camera || !input) {
        if (!reportedMissing_)
            engine::Log::Error("CameraRotation: no {} — the camera does not turn",
                               camera ? "Input system"
                                      : "main camera (an active Camera tagged \"MainCamera\")");
        reportedMissing_ = true;
        return;
    }
    reportedMissing_ = false;
    const float dt = world().time().deltaTime;
    engine::Transform& t = camera->transform();
    // Our own last angles while nothing else has turned the camera; otherwise read them.
    const bool ours = hintCamera_.get() == camera && t.localRotation() == hintRotation_;
    glm::vec3 euler = ours ? hintEuler_ : t.localEulerAngles();
    euler.x += input->GetAxis("Vertical") * kTurnRate * dt;
    euler.y += input->GetAxis("Horizontal") * kTurnRate * dt;
    t.SetLocalEulerAngles(euler);
    hintCamera_ = camera;
    hintEuler_ = euler;
    hintRotation_ = t.localRotation();
}

void CameraRotation::Register(engine::TypeRegistry& registry) {
    registry.Component<CameraRotation>("CameraRotation");
}

} // namespace game
