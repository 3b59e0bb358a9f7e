#include "game/weapons/camera_rotation.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/scope_view.h"
#include "game/weapons/shot_replay.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

glm::vec2 LowestFirst(glm::vec2 range) {
    return {std::min(range.x, range.y), std::max(range.x, range.y)};
}

} // namespace

std::pair<glm::vec2, glm::vec2> ViewLimits::Ordered() {
    if (!reportedBackwards_ && (pitch.x > pitch.y || heading.x > heading.y)) {
        reportedBackwards_ = true;
        engine::Log::Error("ViewLimits on \"{}\": pitch [{}, {}], heading [{}, {}] — a range "
                           "runs backwards; read lowest first",
                           gameObject().name(), pitch.x, pitch.y, heading.x, heading.y);
    }
    return {LowestFirst(pitch), LowestFirst(heading)};
}

void ViewLimits::Register(engine::TypeRegistry& registry) {
    registry.Component<ViewLimits>("ViewLimits")
        .Field("pitch", &ViewLimits::pitch)
        .Field("heading", &ViewLimits::heading);
}

CameraRotation::View* CameraRotation::ViewOf(engine::Camera& camera) {
    engine::Transform& t = camera.transform();
    View* view = nullptr;
    for (int i = 0; i < viewCount_; ++i)
        if (views_[i].camera.get() == &camera)
            view = &views_[i];
    if (!view) {
        // A rig has a few cameras; a slot whose camera is gone is reused first.
        for (int i = 0; i < viewCount_ && !view; ++i)
            if (!views_[i].camera)
                view = &views_[i];
        if (!view && viewCount_ < kViews)
            view = &views_[viewCount_++];
        if (!view)
            view = &views_[0];
        *view = View{};
        view->camera = &camera;
        view->restEuler = t.localEulerAngles();
        view->written = t.localRotation();
    } else if (t.localRotation() != view->written) {
        // Other code turned the camera (a rig moved it to another view): that is its rest now.
        view->restEuler = t.localEulerAngles();
        view->offset = glm::vec2(0.0f);
        view->written = t.localRotation();
    }
    return view;
}

void CameraRotation::ResetView() {
    for (int i = 0; i < viewCount_; ++i) {
        View& v = views_[i];
        engine::Camera* camera = v.camera.get();
        if (!camera || v.offset == glm::vec2(0.0f))
            continue;
        if (camera->transform().localRotation() == v.written) {
            camera->transform().SetLocalEulerAngles(v.restEuler);
            v.written = camera->transform().localRotation();
        }
        v.offset = glm::vec2(0.0f);
    }
}

void CameraRotation::Update() {
    // Every gun selection (weapon button, next, previous) changes the rack's index or the
    // screen, and so does going back to the menus: the view starts again from its rest pose.
    if (GunHandler::index != seenGun_ || GameStatus::CurrentScreen != seenScreen_) {
        seenGun_ = GunHandler::index;
        seenScreen_ = GameStatus::CurrentScreen;
        ResetView();
    }
    // In the menus the arrows move the keys' focus: the menu camera stays put.
    if (!InPlayScreen(GameStatus::CurrentScreen))
        return;
    // A replay's camera follows the shot; the rig's view waits, untouched, for its return.
    if (ShotReplay::Replaying(world()))
        return;
    engine::Camera* camera = engine::Camera::main(world());
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!camera || !input) {
        reportedMissing_.Error(0, "CameraRotation: no {} — the camera does not turn",
                               camera ? "Input system"
                                      : "main camera (an active Camera tagged \"MainCamera\")");
        return;
    }
    reportedMissing_.Found(0);
    // Through a scope the stick aims at the scope's sensitivity.
    const float rate =
        kTurnRate * (ScopeView::Scoped(world()) ? GameStatus::ScopeSensitivity : 1.0f);
    const float dt = world().time().deltaTime;
    View& v = *ViewOf(*camera);
    // Looked up each frame: the main camera changes with the gun's distance.
    std::pair limits{ViewLimits::kDefaultPitch, ViewLimits::kDefaultHeading};
    if (auto* own = camera->gameObject().GetComponent<ViewLimits>())
        limits = own->Ordered();
    const auto& [pitchRange, headingRange] = limits;
    const float pitch = v.offset.x + input->GetAxis("Vertical") * rate * dt;
    const float heading = v.offset.y + input->GetAxis("Horizontal") * rate * dt;
    v.offset = {std::clamp(pitch, pitchRange.x, pitchRange.y),
                std::clamp(heading, headingRange.x, headingRange.y)};
    engine::Transform& t = camera->transform();
    t.SetLocalEulerAngles(v.restEuler + glm::vec3(v.offset.x, v.offset.y, 0.0f));
    v.written = t.localRotation();
}

void CameraRotation::Register(engine::TypeRegistry& registry) {
    registry.Component<CameraRotation>("CameraRotation")
        .Method("ResetView", &CameraRotation::ResetView);
}

} // namespace game
