#include "game/weapons/game_play.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/ui_system.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"

namespace game {

void GamePlay::Update() {
    if (const engine::Input* input = world().GetSystem<engine::Input>()) {
        reportedNoInput_ = false;
        // Under a modal overlay (the consent form, a full-screen ad) a press is the overlay's.
        engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
        if (!ui || !ui->ModalOverlay()) {
            TouchPick(*input);
            PointerPick(*input);
        }
    } else if (!reportedNoInput_) {
        reportedNoInput_ = true;
        engine::Log::Error("GamePlay: the world has no Input system — nothing can be picked");
    }
    Approach();
}

engine::Camera* GamePlay::SceneCamera() {
    engine::Camera* camera = engine::Camera::main(world());
    if (camera) {
        reportedNoCamera_ = false;
    } else if (!reportedNoCamera_) {
        // A held touch asks every frame; one line until a camera shows up again.
        reportedNoCamera_ = true;
        engine::Log::Error("GamePlay: no main camera (an active, enabled Camera tagged "
                           "\"MainCamera\") — the pick is skipped");
    }
    return camera;
}

void GamePlay::TouchPick(const engine::Input& input) {
    if (GameStatus::CurrentScreen != "SelectWeaponPanel" || input.touchCount() < 1)
        return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began && touch.phase != engine::TouchPhase::Stationary)
        return;
    engine::Camera* camera = SceneCamera();
    if (!camera)
        return;
    // The ray the stage has always cast: it starts at the camera's screen image of the world
    // point (touch x, touch y, 0) and runs along the camera's forward for 1000 units. It is not
    // the ray through the touch (the pointer pick casts that one); see docs/weapon-stage.md.
    const glm::vec3 origin = camera->WorldToScreenPoint({touch.position.x, touch.position.y, 0.0f});
    const glm::vec3 direction = camera->transform().forward();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(world(), origin, direction, kTouchPickDistance, hit))
        selectedWeapon = engine::ObjectRef(hit.gameObject());
}

void GamePlay::PointerPick(const engine::Input& input) {
    if (!input.GetMouseButtonDown(0))
        return;
    engine::Camera* camera = SceneCamera();
    if (!camera)
        return;
    const engine::Ray ray = camera->ScreenPointToRay(input.mousePosition());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(world(), ray.origin, ray.direction, engine::Physics::kInfinity,
                                  hit))
        return;
    selectedWeapon = engine::ObjectRef(hit.gameObject());
    if (engine::Camera* play = MainCamera.get()) {
        play->gameObject().SetActive(true);
    } else {
        engine::Log::Error("GamePlay: MainCamera is not set — the play camera is not shown");
    }
    if (engine::Camera* select = SelectCamara.get()) {
        select->gameObject().SetActive(false);
    } else {
        engine::Log::Error("GamePlay: SelectCamara is not set — the selection camera stays on");
    }
    GameStatus::SetCanvasScreen("Canvas", "HudPanel");
}

void GamePlay::Approach() {
    engine::SceneObject* picked = selectedWeapon.get();
    if (!picked)
        return;
    engine::Transform& t = picked->transform();
    const glm::vec3 p = t.position();
    const glm::vec3 target = Constant::WeaponPlayPosition;
    const float step = world().time().deltaTime * kApproachSpeed;
    const glm::vec3 toTarget = target - p;
    const float distanceSquared = glm::dot(toTarget, toTarget);
    glm::vec3 next = target;
    // Landing exactly on the target when within one step keeps it from overshooting.
    if (p != target && !(step >= 0.0f && distanceSquared <= step * step))
        next = p + toTarget / std::sqrt(distanceSquared) * step;
    t.SetPosition(next);
}

void GamePlay::Register(engine::TypeRegistry& registry) {
    registry.Component<GamePlay>("GamePlay")
        .Field("MainCamera", &GamePlay::MainCamera)
        .Field("SelectCamara", &GamePlay::SelectCamara)
        .Field("selectedWeapon", &GamePlay::selectedWeapon);
}

} // namespace game
