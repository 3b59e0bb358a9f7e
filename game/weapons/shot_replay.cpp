/*
 * Watches a single shot's flight, then plays it back in slow motion through a second camera.
 * NoteShot moves Idle to Watch, Update records until the flight is over, Begin swaps the cameras
 * and spawns a ghost, and Replay runs into Hold until End. The samples form a path in time order,
 * which Update reads for the ghost and LateUpdate for the camera, both through PositionAt. Begin
 * changes the time scale, the HUD's place and the active camera, and End puts them back, so a
 * running replay must be left through End, not Clear alone.
 */
#include "game/weapons/shot_replay.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/effects/qfx_move_this.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "game/state/toggle_look.h"

#include <algorithm>

namespace game {

namespace {

// Keys that keep report_'s problems apart; Begin and BuildGhost call Found with the same key once
// the piece is there.
enum Missing { kNoCamera, kNoButton, kNoLabel, kNoGhost };

constexpr const char* kOverlayName = "ShotReplayOverlay";
// Above the play screens, below the banner, the ads' veil and screens, and the consent form.
constexpr int kOverlayLayer = 0;

} // namespace

// --- the setting's toggle ---

void ShotReplay::Toggle() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    replayOn = !replayOn;
    // Only a watched shot is dropped here. A replay already running plays to its end, because
    // Clear would not restore the camera, the HUD or the time scale.
    if (!replayOn && phase_ == Phase::Watch)
        Clear();
    Show();
    engine::Log::Info("Shot replay : {}", replayOn ? "True" : "False");
}

void ShotReplay::Start() {
    Show();
}

void ShotReplay::Show() {
    shown_ = replayOn ? 1 : 0;
    engine::SceneObject* control = button.get();
    if (!control) {
        report_.Error(kNoButton,
                      "ShotReplay on \"{}\": `button` is not set — the Shot replay "
                      "setting is not shown",
                      gameObject().name());
        return;
    }
    if (!ShowToggle(world(), *control, replayOn))
        report_.Error(kNoLabel, "ShotReplay: control \"{}\" has no child \"Text\" with a text",
                      control->name());
}

// --- shots in ---

ShotReplay* ShotReplay::Find(engine::World& world) {
    // Looked up by object name on each call; without such an object the static queries below
    // answer false.
    engine::SceneObject* owner = world.Find("ShotReplay");
    return owner ? owner->GetComponent<ShotReplay>() : nullptr;
}

bool ShotReplay::Busy(engine::World& world) {
    const ShotReplay* replay = Find(world);
    return replay && replay->Busy();
}

bool ShotReplay::Replaying(engine::World& world) {
    const ShotReplay* replay = Find(world);
    return replay && replay->Replaying();
}

void ShotReplay::NoteShot(const ShotLine& line, bool single) {
    // Shots noted during a replay are ignored, so the samples being played are not overwritten.
    if (!replayOn || Replaying())
        return;
    if (!single) {
        // A string or a burst is not replayed, nor a single shot it follows before it landed.
        if (phase_ == Phase::Watch)
            Clear();
        return;
    }
    // Clearing first puts watched_ back to 0, so this shot's sample times count from its own
    // start.
    Clear();
    line_ = line;
    phase_ = Phase::Watch;
    engine::SceneObject* projectile = line.projectile.get();
    const auto* body = projectile ? projectile->GetComponent<engine::Rigidbody>() : nullptr;
    // A body that physics moves is sampled frame by frame in Record; for anything else the whole
    // path is worked out here as two points.
    physical_ = body && !body->isKinematic();
    samples_[0] = {0.0f, line.origin};
    sampleCount_ = 1;
    if (physical_)
        return;
    // A tracer flies straight to the ray's hit at its own speed.
    float speed = kDefaultSpeed;
    if (const auto* move = projectile ? projectile->GetComponent<QFX_moveThis>() : nullptr) {
        const float own = glm::length(
            glm::vec3(move->translationSpeedX, move->translationSpeedY, move->translationSpeedZ));
        if (own > 0.0f)
            speed = own;
    }
    const glm::vec3 direction = line.aim * glm::vec3(0.0f, 0.0f, 1.0f);
    // A miss has no end point, so one is placed kMissFlight seconds ahead along the aim.
    const glm::vec3 end =
        line.hit ? line.hitPoint : line.origin + direction * (speed * kMissFlight);
    // A hit 50 units away at speed 100 gives a flight of 0.5 s. A flight longer than kMaxFlight is
    // cut there, and the path then ends short of the hit.
    const float flight = std::min(glm::length(end - line.origin) / speed, kMaxFlight);
    // The small minimum keeps the second sample later than the first even when the hit is right at
    // the muzzle.
    samples_[1] = {std::max(flight, 1e-4f), line.origin + direction * (flight * speed)};
    sampleCount_ = 2;
}

// --- the replay ---

void ShotReplay::Update() {
    engine::World& w = world();
    if (phase_ == Phase::Idle)
        return;
    // Leaving the HUD (back, the menus) ends a replay and drops a watched shot.
    if (GameStatus::CurrentScreen != "HudPanel") {
        End();
        return;
    }
    if (phase_ == Phase::Watch) {
        watched_ += w.time().deltaTime;
        if (!Record(watched_))
            return;
        Begin();
        return;
    }
    // Someone else set the time scale (a control's press sets 1): the replay is over.
    if (w.time().timeScale != slowMotion || Tapped()) {
        End();
        return;
    }
    if (phase_ == Phase::Replay) {
        // This delta is scaled by slowMotion while the samples hold game seconds, which is what
        // slows the picture: at a scale of 0.05, a flight of 0.5 s takes 10 s to watch.
        replayed_ += w.time().deltaTime;
        if (replayed_ >= samples_[sampleCount_ - 1].time) {
            // Held to the last sample's time, so the ghost, still placed below in this same frame,
            // stops exactly at the path's end.
            replayed_ = samples_[sampleCount_ - 1].time;
            phase_ = Phase::Hold;
        }
        if (engine::SceneObject* ghost = ghost_.get()) {
            glm::vec3 direction;
            ghost->transform().SetPosition(PositionAt(replayed_, &direction));
            // Two samples at the same place give no direction; the ghost then keeps the way it
            // faced.
            if (glm::dot(direction, direction) > 1e-8f)
                ghost->transform().LookAt(ghost->transform().position() + direction);
        }
        return;
    }
    // Counted in unscaled time because the time scale is still slowMotion: at 0.05, a hold of 1 s
    // would otherwise last 20 s.
    held_ += w.time().unscaledDeltaTime;
    if (held_ >= holdSeconds)
        End();
}

// hud_ is set only while the HUD is away, so showing it without an earlier hide does nothing.
// Hides and shows must alternate, since hudAt_ is read from the rect's present position and a
// second hide would store the moved one.
void ShotReplay::HideHud(bool hidden) {
    // Moved far off the screen rather than switched off: the HUD stays the screen it is (its
    // controls, the scope), only out of the replay's picture.
    engine::SceneObject* hud = hud_.get();
    if (hidden && !hud)
        hud = GameStatus::GetCanvasPanel(world(), "HudPanel");
    auto* rect = hud ? hud->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect)
        return;
    if (hidden) {
        hud_ = engine::ObjectRef(hud);
        hudAt_ = rect->anchoredPosition();
        rect->SetAnchoredPosition(hudAt_ + glm::vec2(0.0f, kHudAway));
    } else {
        rect->SetAnchoredPosition(hudAt_);
        hud_ = {};
    }
}

bool ShotReplay::Record(float now) {
    // The path is already known, so there is nothing to sample; the replay just waits until the
    // computed flight has passed.
    if (!physical_)
        return now >= samples_[1].time;
    // A body's flight: one point a frame until it lands (its body goes on contact: the grenade
    // bursts, the bolt sticks), is gone, or flew too long.
    engine::SceneObject* projectile = line_.projectile.get();
    const bool flying = projectile && projectile->GetComponent<engine::Rigidbody>();
    // Tested apart from `flying`, so that a projectile which has lost its body but still exists
    // gets its resting place recorded as the last point.
    if (projectile && sampleCount_ < kMaxSamples) {
        const glm::vec3 at = projectile->transform().position();
        const glm::vec3 moved = at - samples_[sampleCount_ - 1].position;
        // Until its first physics step the body waits at the muzzle: the replay starts when it
        // leaves.
        if (sampleCount_ == 1 && glm::dot(moved, moved) < 1e-8f)
            samples_[0].time = now;
        else
            samples_[sampleCount_++] = {now, at};
    }
    // A full sample buffer also ends the watch, and the replay then shows the path up to there.
    return !flying || now >= kMaxFlight || sampleCount_ >= kMaxSamples;
}

// Blends between the two samples around `t`: with samples at 0.1 s and 0.2 s, 0.15 s gives the
// midpoint. Times outside the path give its first or last point. `direction` is the raw step
// between the two samples, not normalised and possibly zero, so callers test it before use. At
// least one sample must exist.
glm::vec3 ShotReplay::PositionAt(float t, glm::vec3* direction) const {
    int i = 1;
    while (i < sampleCount_ - 1 && samples_[i].time < t)
        ++i;
    const Sample& a = samples_[i - 1];
    const Sample& b = samples_[std::min(i, sampleCount_ - 1)];
    const float span = b.time - a.time;
    // Two samples with equal times would divide by zero; the later point is taken instead.
    const float f = span > 0.0f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
    if (direction)
        *direction = b.position - a.position;
    return glm::mix(a.position, b.position, f);
}

// Reacts to a press going down, not to one being held, so a finger already resting on the screen
// does not end the replay.
bool ShotReplay::Tapped() const {
    const auto* input = world().GetSystem<engine::Input>();
    if (!input)
        return false;
    for (const engine::PointerEvent& e : input->pointerEvents())
        if (e.kind == engine::PointerEventKind::Down)
            return true;
    return input->GetKeyDown(engine::Key::Space) || input->GetKeyDown(engine::Key::Return);
}

void ShotReplay::Begin() {
    engine::World& w = world();
    // The player asked for something else meanwhile (an ad, the consent form): no replay.
    auto* ui = w.GetSystem<engine::UiSystem>();
    engine::Camera* follow = ReplayCamera.get();
    engine::Camera* main = engine::Camera::main(w);
    // Fewer than two samples means the projectile was gone before it was seen to move, so there is
    // no path to follow.
    if ((ui && ui->ModalOverlay()) || sampleCount_ < 2) {
        Clear();
        return;
    }
    if (!follow || !main) {
        report_.Error(kNoCamera, "ShotReplay: no {} — the shot is not replayed",
                      follow ? "main camera" : "ReplayCamera set");
        Clear();
        return;
    }
    report_.Found(kNoCamera);
    ghost_ = BuildGhost();
    // Remembered so that End switches this same camera back on, without having to look up the main
    // camera while it is disabled.
    rigCamera_ = main;
    follow->fieldOfView = main->fieldOfView;
    follow->clearColor = main->clearColor;
    follow->gameObject().SetActive(true);
    follow->SetEnabled(true);
    main->SetEnabled(false);
    phase_ = Phase::Replay;
    // Starts at the first sample's time, not at 0: a body that waited 0.02 s at the muzzle would
    // otherwise stand still for 0.4 s at a scale of 0.05.
    replayed_ = samples_[0].time;
    held_ = 0.0f;
    // Update ends the replay when the time scale differs from slowMotion, an exact comparison, so
    // this very value must be stored. Changing slowMotion during a replay ends it too.
    w.time().timeScale = slowMotion;
    HideHud(true);
    if (engine::Overlay* overlay = OverlayShown())
        overlay->Show();
    // Puts the camera behind the path's start at once, instead of leaving it where an earlier
    // replay ended.
    LateUpdate();
}

engine::SceneObject* ShotReplay::BuildGhost() {
    // The replay still runs without a ghost: ghost_ stays null, Update skips it and the camera
    // follows the bare path.
    if (!line_.recipe) {
        report_.Error(kNoGhost, "ShotReplay: the shot's projectile has no template — the "
                                "replay follows an empty line");
        return nullptr;
    }
    report_.Found(kNoGhost);
    engine::SceneObject* ghost =
        world().Instantiate(*line_.recipe.recipe, samples_[0].position, line_.aim);
    if (!ghost)
        return nullptr;
    // A copy that only shows: its own motion, timers, bursts and body stay out of it.
    strip_.clear();
    ghost->GetComponentsInChildren(strip_, true);
    for (engine::Component* c : strip_) {
        // Behaviours that draw stay on and the others are only disabled; bodies and colliders are
        // destroyed, so physics neither moves the ghost nor lets it strike anything.
        if (auto* b = dynamic_cast<engine::Behaviour*>(c)) {
            const bool draws = dynamic_cast<engine::MeshRenderer*>(c) ||
                               dynamic_cast<engine::SpriteRenderer*>(c) ||
                               dynamic_cast<engine::Graphic*>(c) || dynamic_cast<engine::Light*>(c);
            if (!draws)
                b->SetEnabled(false);
        } else if (dynamic_cast<engine::Rigidbody*>(c) || dynamic_cast<engine::Collider*>(c)) {
            world().Destroy(c);
        }
    }
    return ghost;
}

engine::Overlay* ShotReplay::OverlayShown() {
    // Built on the first replay and kept; End only hides it, so later replays show the same one.
    if (engine::SceneObject* built = overlay_.get())
        return built->GetComponent<engine::Overlay>();
    engine::Overlay& overlay = engine::CreateOverlay(world(), kOverlayName, kOverlayLayer, true);
    engine::SceneObject& root = overlay.gameObject();
    // The overlay outlives scene loads, so its callbacks hold a Ref and check it rather than
    // capturing a bare `this`.
    engine::Ref<ShotReplay> self(this);
    const auto skip = [self] {
        if (ShotReplay* replay = self.get())
            replay->Skip();
    };
    // Clear over the whole view: the control that skips. Letterbox bars frame the shot.
    engine::CreateButton(root, "ReplaySkip", engine::UiPlacement::Fill(), {0, 0, 0, 0}, "", 40,
                         {0, 0, 0, 0}, skip);
    // The bars reach the screen's edges past a notch and the home strip.
    engine::CreatePanel(root, "ReplayBarTop", {{0.0f, 0.92f}, {1.0f, 1.0f}, {}, {}},
                        {0.0f, 0.0f, 0.0f, 0.85f})
        .ignoreSafeArea = true;
    engine::CreatePanel(root, "ReplayBarBottom", {{0.0f, 0.0f}, {1.0f, 0.08f}, {}, {}},
                        {0.0f, 0.0f, 0.0f, 0.85f})
        .ignoreSafeArea = true;
    engine::CreateLabel(root, "ReplayTitle", engine::UiPlacement::At({0.5f, 0.96f}, {900, 70}),
                        "REPLAY  x1/20", 52, {0.95f, 0.62f, 0.12f, 1.0f});
    engine::CreateLabel(root, "ReplayHint", engine::UiPlacement::At({0.5f, 0.04f}, {900, 60}),
                        "TAP TO SKIP", 40, {0.9f, 0.9f, 0.9f, 1.0f});
    overlay.onBack.AddListener(skip);
    overlay_ = engine::ObjectRef(&root);
    return &overlay;
}

void ShotReplay::LateUpdate() {
    if (!Replaying())
        return;
    engine::Camera* follow = ReplayCamera.get();
    // In Hold the camera rests where the last Replay frame left it.
    if (!follow || phase_ == Phase::Hold)
        return;
    glm::vec3 direction;
    const glm::vec3 at = PositionAt(replayed_, &direction);
    // Falls back to the aim when the path has no direction here, as normalising a zero vector
    // would give invalid numbers.
    if (glm::dot(direction, direction) <= 1e-8f)
        direction = line_.aim * glm::vec3(0.0f, 0.0f, 1.0f);
    direction = glm::normalize(direction);
    // Behind the projectile, above and to its side, so a thin tracer shows along its length
    // against what it flies to.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 side = glm::cross(up, direction);
    // In a flight straight up or down the cross product with `up` vanishes, so a fixed axis serves
    // as the side.
    side = glm::dot(side, side) > 1e-8f ? glm::normalize(side) : glm::vec3(1.0f, 0.0f, 0.0f);
    engine::Transform& t = follow->transform();
    t.SetPosition(at - direction * followDistance + up * followHeight + side * followSide);
    // Looks well ahead of the projectile: with followDistance 2, the target lies 6 units past it
    // and 8 ahead of the camera along the path.
    t.LookAt(at + direction * (followDistance * 3.0f));
}

// Outside a replay this does nothing, so a stray call does not drop a shot still being watched.
void ShotReplay::Skip() {
    if (Replaying())
        End();
}

void ShotReplay::End() {
    // Read before Clear, which sets the phase to Idle. Without a replay there is nothing to
    // restore, so End may be called in any phase.
    const bool wasReplaying = Replaying();
    Clear();
    if (!wasReplaying)
        return;
    world().time().timeScale = 1.0f;
    HideHud(false);
    if (engine::Camera* main = rigCamera_.get())
        main->SetEnabled(true);
    rigCamera_ = {};
    if (engine::Camera* follow = ReplayCamera.get())
        follow->gameObject().SetActive(false);
    if (engine::SceneObject* overlay = overlay_.get())
        if (auto* o = overlay->GetComponent<engine::Overlay>())
            o->Hide();
}

// Forgets the shot and its ghost but leaves the camera, HUD, time scale and overlay alone.
// physical_, replayed_ and held_ keep old values until NoteShot and Begin set them.
void ShotReplay::Clear() {
    if (engine::SceneObject* ghost = ghost_.get())
        world().Destroy(ghost);
    ghost_ = {};
    line_ = {};
    sampleCount_ = 0;
    watched_ = 0.0f;
    phase_ = Phase::Idle;
}

void ShotReplay::OnDisable() {
    End();
}

void ShotReplay::OnDestroy() {
    // Must come before the overlay is destroyed, since End hides it through overlay_.
    End();
    // The overlay is kept across scene loads; it belongs to this replay only.
    if (engine::SceneObject* overlay = overlay_.get())
        world().Destroy(overlay);
    overlay_ = {};
}

void ShotReplay::Register(engine::TypeRegistry& registry) {
    registry.Component<ShotReplay>("ShotReplay")
        .Field("ReplayCamera", &ShotReplay::ReplayCamera)
        .Field("button", &ShotReplay::button)
        .Field("replayOn", &ShotReplay::replayOn)
        .Field("slowMotion", &ShotReplay::slowMotion)
        .Field("holdSeconds", &ShotReplay::holdSeconds)
        .Field("followDistance", &ShotReplay::followDistance)
        .Field("followHeight", &ShotReplay::followHeight)
        .Field("followSide", &ShotReplay::followSide)
        .Method("Toggle", &ShotReplay::Toggle)
        .Method("Skip", &ShotReplay::Skip);
}

} // namespace game
