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
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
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
    const bool menu = InMenuScreen(screen);
    const bool play = InPlayScreen(screen);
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
    // Wherever the stand shows behind a menu, a finger picks as the mouse does.
    if (!InMenuScreen(GameStatus::CurrentScreen) || input.touchCount() < 1)
        return;
    const engine::Touch& touch = input.GetTouch(0);
    const bool began = touch.phase == engine::TouchPhase::Began;
    if (!began && touch.phase != engine::TouchPhase::Stationary)
        return;
    engine::Camera* camera = SceneCamera();
    if (!camera)
        return;
    if (TakenByUi(touch.position))
        return;
    // Through the touch, as the pointer's ray goes through the pointer (mended: the stage's old
    // ray started at the camera's screen image of the touch and missed the stand).
    const engine::Ray ray = camera->ScreenPointToRay(touch.position);
    engine::SceneObject* gun = nullptr;
    if (!CastForGun(ray.origin, ray.direction, kTouchPickDistance, gun) || !gun)
        return;
    selectedWeapon = engine::ObjectRef(gun);
    // A finger held still picks again every frame; only its first frame chooses the gun.
    if (began)
        ChooseOnStand(*gun);
}

bool GamePlay::ChooseOnStand(engine::SceneObject& gun) {
    StageRig* rig = StageRig::Find(world());
    GunHandler* rack = GunHandler::FindQuiet(world());
    if (!rig || !rack)
        return false;
    for (std::size_t i = 0; i < rack->guns.size(); ++i)
        if (rack->guns[i].get() == &gun) {
            // The gun's weapon button's road: menus hidden, the stand stopped at rest, the HUD,
            // the gun's camera, the ads pacing step.
            rig->ChooseGunOnStand(static_cast<int>(i));
            return true;
        }
    return false;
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
    const bool fromMenu = InMenuScreen(GameStatus::CurrentScreen);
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
    // From the menus the rack's gun is chosen as its weapon button would choose it (the menus
    // go, the stand stops facing the board, and the HUD counts the selection); anything else,
    // or a scene without the dispatcher, only shows the HUD.
    if (fromMenu && ChooseOnStand(*gun))
        return;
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
