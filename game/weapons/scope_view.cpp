/*
 * Zooms the main camera for a gun that carries a Scope and lays out the scope's button and
 * reticle. Toggle goes through Enter and Leave: Enter saves the camera's open field of view and
 * rotation before changing them, and Leave puts them back. Update runs between the two, showing
 * the button for a scoped gun, leaving the scope when the gun or screen changes, and carrying the
 * zoom over when another camera becomes the main one. `scoped_`, `camera_` and the saved open
 * values belong together: the open values describe the camera in `camera_`.
 */
#include "game/weapons/scope_view.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/physics/physics.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/camera_rotation.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/scope.h"
#include "game/weapons/shot_replay.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

enum Missing { kNoButton, kNoOverlay, kNoCamera };

// Null both for an unset reference and for an object without a RectTransform, so callers need one
// test.
engine::RectTransform* RectOf(const engine::ObjectRef& ref) {
    engine::SceneObject* o = ref.get();
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

ScopeView* ScopeView::Find(engine::World& world) {
    engine::SceneObject* owner = world.Find("ScopeCanvas");
    return owner ? owner->GetComponent<ScopeView>() : nullptr;
}

bool ScopeView::Scoped(engine::World& world) {
    const ScopeView* view = Find(world);
    return view && view->Scoped();
}

// Divides the tangent of the half-angle, not the angle, because size on screen follows the
// tangent. 60 degrees at 4x: tan 30 = 0.577, a quarter of it is 0.144, its arctangent 8.2, so
// about 16.4 degrees. The clamp to 1..179 keeps the tangent positive and finite; a magnification
// below 1 counts as 1.
float ScopeView::ScopedFieldOfView(float fieldOfView, float magnification) {
    const float half = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f);
    return glm::degrees(2.0f * std::atan(std::tan(half) / std::max(magnification, 1.0f)));
}

// `found` is separate from the result because 1 is also a valid magnification. A gun that is
// hidden counts as having no scope.
float ScopeView::CurrentMagnification(bool& found) {
    found = false;
    GunHandler* rack = GunHandler::FindQuiet(world());
    engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
    const Scope* scope = gun && gun->activeInHierarchy() ? gun->GetComponent<Scope>() : nullptr;
    if (!scope)
        return 1.0f;
    found = true;
    return std::max(scope->magnification, 1.0f);
}

// Leaving is possible at any time; entering needs a scoped gun and the HUD as the current screen.
// The click sounds even when neither happens.
void ScopeView::Toggle() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    if (scoped_) {
        Leave();
        return;
    }
    bool found = false;
    const float magnification = CurrentMagnification(found);
    if (found && GameStatus::CurrentScreen == ScreenList::HUD)
        Enter(magnification);
}

void ScopeView::Enter(float magnification) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) {
        report_.Error(kNoCamera, "ScopeView: no main camera (an active, enabled Camera tagged "
                                 "\"MainCamera\") to look through");
        return;
    }
    report_.Found(kNoCamera);
    // Set only once a camera is known, so a failed Enter leaves nothing for Leave to undo.
    scoped_ = true;
    magnification_ = magnification;
    gun_ = GunHandler::index;
    camera_ = camera;
    openFov_ = camera->fieldOfView;
    camera->fieldOfView = ScopedFieldOfView(openFov_, magnification_);
    // The scope comes up on the gun's line of fire: the view turns from its rest pose to look
    // where the shot would land, and the stick aims from there (within the camera's limits).
    for (CameraRotation* rotation : world().FindObjectsOfType<CameraRotation>())
        rotation->ResetView();
    engine::Transform& t = camera->transform();
    // Read after ResetView and before LookAt, so Leave returns the camera to its rest view and not
    // to the aimed one.
    openRotation_ = t.localRotation();
    glm::vec3 target;
    if (LineOfFire(target))
        t.LookAt(target);
    ShowSprite();
    engine::Log::Info("Scope : {}x", magnification_);
}

// Does nothing when not scoped, so Toggle, Update and OnDisable can all call it. `scoped_` is
// cleared before ShowSprite, which picks the "Off" sprite by it.
void ScopeView::Leave() {
    if (!scoped_)
        return;
    scoped_ = false;
    if (engine::Camera* camera = camera_.get()) {
        camera->fieldOfView = openFov_;
        camera->transform().SetLocalRotation(openRotation_);
    }
    camera_ = {};
    if (engine::SceneObject* panel = overlay.get())
        panel->SetActive(false);
    ShowSprite();
}

// Update no longer runs on a disabled component, so the zoom has to be undone here.
void ScopeView::OnDisable() {
    Leave();
}

void ScopeView::ShowSprite() {
    engine::SceneObject* control = button.get();
    auto* image = control ? control->GetComponent<engine::Image>() : nullptr;
    auto* resources = world().GetSystem<engine::Resources>();
    if (!image || !resources)
        return;
    const std::string sprite = std::string("Texture/ScopeButton") + (scoped_ ? "On" : "Off");
    // A sprite that fails to load leaves the present one in place.
    if (auto loaded = resources->Load<engine::Sprite>(sprite))
        image->sprite = std::move(loaded);
}

// `controlShown_` holds the state last applied, so SetActive is called only when it changes.
void ScopeView::ShowControl(bool shown) {
    const int state = shown ? 1 : 0;
    if (state == controlShown_)
        return;
    controlShown_ = state;
    if (engine::SceneObject* control = button.get())
        control->SetActive(shown);
}

void ScopeView::Update() {
    engine::SceneObject* control = button.get();
    if (!control) {
        report_.Error(kNoButton, "ScopeView on \"{}\": `button` is not set — no scope control",
                      gameObject().name());
        return;
    }
    report_.Found(kNoButton);
    const engine::SceneObject* hud = control->parent();
    const bool onHud =
        hud && hud->activeInHierarchy() && GameStatus::CurrentScreen == ScreenList::HUD;
    bool found = false;
    // Off the HUD `found` stays false, which both hides the button and ends the scoped view below.
    const float magnification = onHud ? CurrentMagnification(found) : 1.0f;
    ShowControl(found);
    if (found)
        PlaceControl();
    // The index test catches a change from one scoped gun to another, where `found` stays true.
    if (scoped_ && (!found || GunHandler::index != gun_))
        Leave();

    engine::SceneObject* panel = overlay.get();
    if (!panel) {
        report_.Error(kNoOverlay, "ScopeView on \"{}\": `overlay` is not set — no reticle",
                      gameObject().name());
    } else {
        report_.Found(kNoOverlay);
        // A replay's own camera shows the flight: the reticle is not over it.
        const bool shown = scoped_ && !ShotReplay::Replaying(world());
        if (panel->activeSelf() != shown)
            panel->SetActive(shown);
        if (shown)
            LayOutLens();
    }
    if (!scoped_)
        return;
    // Taken afresh each frame, so a change to the Scope's field shows while looking through it.
    magnification_ = magnification;
    // The rig's camera changes with the gun's distance; the replay switches it off meanwhile.
    engine::Camera* camera = engine::Camera::main(world());
    // `camera_` is kept while there is no main camera, so the saved values still fit it when it
    // comes back.
    if (!camera)
        return;
    // The old camera gets its open values back before they are overwritten with the new camera's;
    // the other order would lose them.
    if (camera != camera_.get()) {
        if (engine::Camera* old = camera_.get()) {
            old->fieldOfView = openFov_;
            old->transform().SetLocalRotation(openRotation_);
        }
        camera_ = camera;
        openFov_ = camera->fieldOfView;
        openRotation_ = camera->transform().localRotation();
    }
    // Worked out from the open value, not the current one; otherwise the zoom would multiply every
    // frame, 60 degrees going to 16.4 and then to about 4.
    camera->fieldOfView = ScopedFieldOfView(openFov_, magnification_);
}

void ScopeView::PlaceControl() {
    engine::RectTransform* fire = RectOf(fireControl);
    engine::RectTransform* own = RectOf(button);
    if (!fire || !own)
        return;
    const glm::vec2 at = fire->anchoredPosition();
    const glm::vec4 seen(fire->anchorMin().x, fire->pivot().x, at.x, at.y);
    // Runs every frame from Update, so the layout is redone only when the fire control's anchor,
    // pivot or position differs from the last one handled.
    if (seen == placedFire_)
        return;
    placedFire_ = seen;
    // Beside the fire control, towards the screen's middle, tops level: the thumb on the fire
    // control reaches it, and the controls below the fire control's top stay clear.
    const glm::vec2 pivot = fire->pivot();
    const glm::vec2 size = fire->sizeDelta();
    const glm::vec2 ownSize = own->sizeDelta();
    own->SetAnchorMin(fire->anchorMin());
    own->SetAnchorMax(fire->anchorMax());
    own->SetPivot(pivot);
    // The anchored position is where the pivot lies, so the edges are offset from it by the
    // pivot's share of the width. On the right side with x -40, pivot 1 and width 200, the edges
    // are -240 and -40; a gap of 20 puts a 100 wide button at x -260, covering -360 to -260.
    const float fireLeft = at.x - pivot.x * size.x;
    const float fireRight = at.x + (1.0f - pivot.x) * size.x;
    const bool rightSide = fire->anchorMin().x >= 0.5f;
    const float x = rightSide ? fireLeft - controlGap - (1.0f - pivot.x) * ownSize.x
                              : fireRight + controlGap + pivot.x * ownSize.x;
    // Levels the tops: with pivot 0, y 40 and heights 200 and 100, y becomes 140 and both tops lie
    // at 240.
    const float y = at.y + (1.0f - pivot.y) * (size.y - ownSize.y);
    own->SetAnchoredPosition({x, y});
}

void ScopeView::LayOutLens() {
    auto* ui = world().GetSystem<engine::UiSystem>();
    engine::RectTransform* rect = RectOf(lens);
    engine::SceneObject* panel = overlay.get();
    if (!ui || !rect || !panel)
        return;
    const engine::Screen screen = world().screen();
    const engine::Rect safe = ui->ScreenRect(*panel);
    const glm::vec4 safeKey(safe.x, safe.y, safe.width, safe.height);
    if (screen.width == laidOutFor_.width && screen.height == laidOutFor_.height &&
        safeKey == laidOutSafe_)
        return;
    laidOutFor_ = screen;
    laidOutSafe_ = safeKey;
    const float scale = rect->Layout(0).canvasScale;
    if (!(scale > 0.0f))
        return;
    // The clear disc is as large as fits inside the canvas's area (the safe area, less a
    // banner's strip) about the screen's centre, where the view's centre and the reticle are;
    // the square around it covers the whole screen, so the dark surround reaches every edge.
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const glm::vec2 screenCentre(w * 0.5f, h * 0.5f);
    const glm::vec2 safeCentre(safe.x + safe.width * 0.5f, safe.y + safe.height * 0.5f);
    // The shortest distance from the screen's centre to an edge of the area. On a 2000 x 1000
    // screen with an area of x 100 to 1900 and y 0 to 900, the distances are 900, 900, 500 and
    // 400, so the radius is 400.
    const float radius = std::min({screenCentre.x - safe.x, safe.x + safe.width - screenCentre.x,
                                   screenCentre.y - safe.y, safe.y + safe.height - screenCentre.y});
    // The radius is negative when the screen's centre lies outside the area; the floor of 1 keeps
    // the size positive.
    const float disc = 2.0f * std::max(radius, 1.0f);
    // `lensDisc` is the disc's share of the square's side: a disc of 800 at 0.25 needs a side of
    // 3200. The 2 extra pixels reach one past each screen edge.
    const float side = std::max({disc / std::clamp(lensDisc, 0.05f, 1.0f), w + 2.0f, h + 2.0f});
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Moves the lens from the area's centre to the screen's; dividing by `scale` turns pixels into
    // canvas units. Centres at y 450 and 500 with scale 2 give an offset of 25.
    rect->SetAnchoredPosition((screenCentre - safeCentre) / scale);
    rect->SetSizeDelta(glm::vec2(side / scale));
}

// The middle of the whole screen, not of the safe area, to match where LayOutLens puts the lens.
glm::vec2 ScopeView::ReticleCentre() {
    const engine::Screen screen = world().screen();
    return {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
}

// Casts from the muzzle, whereas AimPoint casts from the camera. With nothing hit, `out` is the
// point at full reach, so the view still has something to turn to. Without a gun or muzzle it
// returns false and leaves `out` alone.
bool ScopeView::LineOfFire(glm::vec3& out) {
    GunHandler* rack = GunHandler::FindQuiet(world());
    engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
    engine::SceneObject* muzzle =
        gun ? gun->FindTaggedInSelfOrDescendants("FiringPosition") : nullptr;
    if (!muzzle)
        return false;
    const engine::Transform& at = muzzle->transform();
    engine::RaycastHit hit;
    out = engine::Physics::Raycast(world(), at.position(), at.forward(), kLineOfFireReach, hit)
              ? hit.point
              : at.position() + at.forward() * kLineOfFireReach;
    return true;
}

// False, with `out` untouched, when not scoped or without a main camera, so the caller needs
// another aim then. A ray that hits nothing gives the point at `maxDistance`.
bool ScopeView::AimPoint(float maxDistance, glm::vec3& out) {
    if (!scoped_)
        return false;
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera)
        return false;
    const engine::Ray ray = camera->ScreenPointToRay(ReticleCentre());
    engine::RaycastHit hit;
    out = engine::Physics::Raycast(world(), ray.origin, ray.direction, maxDistance, hit)
              ? hit.point
              : ray.GetPoint(maxDistance);
    return true;
}

void ScopeView::Register(engine::TypeRegistry& registry) {
    registry.Component<ScopeView>("ScopeView")
        .Field("button", &ScopeView::button)
        .Field("fireControl", &ScopeView::fireControl)
        .Field("overlay", &ScopeView::overlay)
        .Field("lens", &ScopeView::lens)
        .Field("lensDisc", &ScopeView::lensDisc)
        .Field("controlGap", &ScopeView::controlGap)
        .Method("Toggle", &ScopeView::Toggle);
}

} // namespace game
