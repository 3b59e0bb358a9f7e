#include "game/weapons/game_play.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/ui_system.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/state/stage_rig.h"
#include "game/weapons/player.h"
#include "game/weapons/rotator.h"
#include "game/weapons/variable.h"

namespace game {

namespace {

// The gun a hit belongs to: the hit object or its nearest ancestor with a Player; null for
// anything else (the board, a wall, the floor).
engine::SceneObject* GunOf(engine::SceneObject* hit) {
    for (engine::SceneObject* o = hit; o; o = o->parent())
        if (o->GetComponent<Player>())
            return o;
    return nullptr;
}

bool IsMenuScreen(std::string_view screen) {
    return screen == ScreenList::MAIN_MENU || screen == ScreenList::SETTING ||
           screen == ScreenList::EXIT || screen == ScreenList::SELECT_WEAPON;
}

bool IsPlayScreen(std::string_view screen) {
    return screen == ScreenList::HUD || screen == ScreenList::GAMEPLAY;
}

} // namespace

bool GamePlay::CastForGun(const glm::vec3& origin, const glm::vec3& direction, float length,
                          engine::SceneObject*& gun) {
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    engine::RaycastHit hit;
    // The guns' pick volumes are triggers (shots and casings pass through them).
    if (!physics || !physics->Raycast(origin, direction, length, hit, engine::TriggerHits::Hit))
        return false;
    gun = GunOf(hit.gameObject());
    return true;
}

bool GamePlay::TakenByUi(glm::vec2 screenPos) {
    engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
    return ui && ui->HitTest(screenPos) != nullptr;
}

void GamePlay::FollowScreen() {
    const std::string& screen = GameStatus::CurrentScreen;
    const bool menu = IsMenuScreen(screen);
    const bool play = IsPlayScreen(screen);
    if (!menu && !play)
        return;
    engine::Camera* select = SelectCamara.get();
    if (select && select->gameObject().activeSelf() != menu)
        select->gameObject().SetActive(menu);
    StageRig* dispatcher = StageRig::Find(world());
    if (!dispatcher)
        return;
    engine::SceneObject* rig[] = {dispatcher->CloseCamera.get(), dispatcher->MediumCamera.get(),
                                  dispatcher->FarCamera.get()};
    bool anyOn = false;
    for (engine::SceneObject* cam : rig) {
        if (cam && menu && cam->activeSelf())
            cam->SetActive(false);
        anyOn = anyOn || (cam && cam->activeSelf());
    }
    // In play one rig camera is on: the current gun's distance (a pick turns on MainCamera's).
    if (play && !anyOn)
        Variable::ShowCurrentGunCamera(world());
}

void GamePlay::Update() {
    // With a selection camera, the menus are seen through it and play through the rig.
    if (SelectCamara.get())
        FollowScreen();
    if (const engine::Input* input = world().GetSystem<engine::Input>()) {
        reported_.Found(Missing::Input);
        // Under a modal overlay (the consent form, a full-screen ad) a press is the overlay's.
        engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
        if (!ui || !ui->ModalOverlay()) {
            TouchPick(*input);
            PointerPick(*input);
        }
    } else {
        reported_.Error(Missing::Input,
                        "GamePlay: the world has no Input system — nothing can be picked");
    }
    Approach();
}

engine::Camera* GamePlay::SceneCamera() {
    engine::Camera* camera = engine::Camera::main(world());
    if (camera) {
        reported_.Found(Missing::Camera);
    } else {
        // A held touch asks every frame; one line until a camera shows up again.
        reported_.Error(Missing::Camera, "GamePlay: no main camera (an active, enabled Camera "
                                         "tagged \"MainCamera\") — the pick is skipped");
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
    if (TakenByUi(touch.position))
        return;
    const glm::vec3 origin = camera->WorldToScreenPoint({touch.position.x, touch.position.y, 0.0f});
    const glm::vec3 direction = camera->transform().forward();
    engine::SceneObject* gun = nullptr;
    if (CastForGun(origin, direction, kTouchPickDistance, gun) && gun)
        selectedWeapon = engine::ObjectRef(gun);
}

void GamePlay::PointerPick(const engine::Input& input) {
    if (!input.GetMouseButtonDown(0))
        return;
    engine::Camera* camera = SceneCamera();
    if (!camera)
        return;
    // A press a control took is the control's; one on the board or a wall picks nothing, so a
    // tap on the HUD never drags what is behind it to the play position.
    if (TakenByUi(input.mousePosition()))
        return;
    const engine::Ray ray = camera->ScreenPointToRay(input.mousePosition());
    engine::SceneObject* gun = nullptr;
    if (!CastForGun(ray.origin, ray.direction, engine::Physics::kInfinity, gun) || !gun)
        return;
    selectedWeapon = engine::ObjectRef(gun);
    // A gun chosen on the stand stops it, as its weapon button does: it comes up at rest,
    // facing the board, instead of turning on under the HUD.
    if (StageRig* rig = StageRig::Find(world()))
        if (engine::SceneObject* stand = rig->GunHolder.get())
            if (auto* turntable = stand->GetComponent<Rotator>())
                turntable->SetEnabled(false);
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
    GameStatus::SetCanvasScreen(world(), "Canvas", "HudPanel");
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
