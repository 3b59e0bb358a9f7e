/*
 * Start fixes the base scale and roll, then Update ages the puff, resizes it and calls Face, which
 * rebuilds the rotation from the cached camera.
 */
#include "game/effects/smoke_puff.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

void SmokePuff::Start() {
    startScale_ = transform().localScale();
    const float range = std::max(0.0f, rollRange);
    // A negative range counts as zero, which leaves the roll at 0 without a draw.
    roll_ = range > 0.0f ? world().random().Range(-range, range) : 0.0f;
    Face();
}

void SmokePuff::Update() {
    age_ += world().time().deltaTime;
    // Computed from the starting scale, so growth never compounds: with growth 1, age 0.5 gives
    // 1.5 times and age 2 gives 3 times.
    transform().SetLocalScale(startScale_ * (1.0f + std::max(0.0f, growth) * age_));
    Face();
}

void SmokePuff::Face() {
    engine::SceneObject* camera = camera_.get();
    if (!camera || !camera->activeInHierarchy()) {
        // The main camera, else whichever camera there is; with none nothing is drawn, so
        // there is nothing to face.
        camera = world().FindWithTag("MainCamera");
        if (!camera)
            if (auto* any = world().FindObjectOfType<engine::Camera>())
                camera = &any->gameObject();
        camera_ = engine::ObjectRef(camera);
        if (!camera)
            return;
    }
    const glm::vec3 eye = camera->transform().position();
    // An eye at the puff's own position gives no direction to look along.
    if (glm::length(eye - transform().position()) < 1e-4f)
        return;
    transform().LookAt(eye);
    // LookAt has just replaced the rotation, so the roll about local z does not accumulate.
    transform().SetRotation(transform().rotation() *
                            glm::angleAxis(glm::radians(roll_), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void SmokePuff::Register(engine::TypeRegistry& r) {
    r.Component<SmokePuff>("SmokePuff")
        .Field("growth", &SmokePuff::growth)
        .Field("rollRange", &SmokePuff::rollRange);
}

} // namespace game
