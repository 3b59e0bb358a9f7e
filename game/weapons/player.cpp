/*
 * Runs one gun: turns the stand it is mounted on, decides when a shot goes off, carries the shot
 * out and keeps the cartridge count with its indicators. Update() gathers frame time for
 * semi-automatic and burst fire and calls Fire(), which first lets MuzzleEffects() accept or
 * refuse the shot, then goes through casing, clip and sound, rays, replay and vibration, and takes
 * the cartridge off last. The count `ammo_` ties the parts together: it gates shots, ends a burst,
 * picks the indicator to hide and brings up the HUD's reload state. Lookups report through
 * ReportMissing() and Found(), which have to stay paired for a later loss to be logged again.
 */
#include "game/weapons/player.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform_services.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/effects/qfx_move_this.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/ammo.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/hud_state.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/range_target.h"
#include "game/weapons/reload.h"
#include "game/weapons/scope_view.h"
#include "game/weapons/shot_replay.h"
#include "game/weapons/shot_variation.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace game {

namespace {

// Switches the renderer and leaves the object active, so a lookup of active objects by tag can
// still find it while it is invisible. Unlike the gun's own reports, this error is logged on each
// failing call.
void SetMeshRendererEnabled(engine::SceneObject& object, bool on) {
    auto* mesh = object.GetComponent<engine::MeshRenderer>();
    if (!mesh) {
        engine::Log::Error("\"{}\" has no MeshRenderer to {}", object.name(), on ? "show" : "hide");
        return;
    }
    mesh->SetEnabled(on);
}

} // namespace

GunHandler* Player::GunHandle() {
    return GunHandler::Find();
}

// Success matters to the reporting too: Found() clears the mark, so a point that disappears again
// later gets a new error line.
engine::SceneObject* Player::FindTagged(std::string_view tag, Missing what) {
    engine::SceneObject* found = world().FindWithTag(tag);
    if (!found) {
        ReportMissing(what, "no active object tagged \"{}\" — is it inside the gun?", tag);
        return nullptr;
    }
    Found(what);
    return found;
}

// `what` stands for the template being set, not for the outcome of the spawn. Callers that go on
// to use the new object test the result for null.
engine::SceneObject* Player::Spawn(const engine::TemplateRef& recipe, Missing what,
                                   std::string_view field, const glm::vec3& position,
                                   const glm::quat& rotation) {
    if (!recipe) {
        ReportMissing(what, "its {} template is not set", field);
        return nullptr;
    }
    Found(what);
    return world().Instantiate(*recipe.recipe, position, rotation);
}

void Player::Start() {
    anim = gameObject().GetComponent<engine::Animation>();
    source = gameObject().GetComponent<engine::AudioSource>();
    if (!anim)
        ReportMissing(kNoAnimation, "no Animation component on the gun object");
    if (engine::AudioSource* s = source.get()) {
        s->clip = fireAudio;
        // Has to be read before the first shot, since ShotVariation may change the level of this
        // same source; Reload() goes back to the value kept here.
        sourceVolume_ = s->volume;
    } else {
        ReportMissing(kNoAudioSource, "no AudioSource on the gun object");
    }
    // Sets the count alone and leaves the indicators as they are; ReloadChamber() is the call that
    // brings both into step.
    ammo_ = chamber;
}

void Player::Update() {
    engine::World& world = this->world();
    const float dt = world.time().deltaTime;

    const engine::Input* input = world.GetSystem<engine::Input>();
    // In the menus the arrows move the keys' focus: only a play screen's axes turn the stand.
    // Through a scope the stick aims the view; the stand stays put.
    const float h = input && InPlayScreen(GameStatus::CurrentScreen) && !ScopeView::Scoped(world)
                        ? input->GetAxis("Horizontal")
                        : 0.0f;
    if (engine::SceneObject* stand = world.Find("GunHolder")) {
        Found(kNoGunHolder);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        // With both controls held, right wins. The axis turn below is added to the control's: at a
        // frame time of 0.02 s the control gives 100 * 0.02 = 2 degrees and an axis value of 1
        // gives another 50 * 0.02 = 1.
        if (rotateRight_) {
            stand->transform().Rotate(up, rotationFactor_ * dt, engine::Space::Self);
        } else if (rotateLeft_) {
            stand->transform().Rotate(up, -rotationFactor_ * dt, engine::Space::Self);
        }
        stand->transform().Rotate(up, h * dt * kJoystickTurnSpeed, engine::Space::Self);
    } else {
        ReportMissing(kNoGunHolder, "no active \"GunHolder\" to turn");
    }

    // Time gathers while fire is held and is not cleared on release, so the next hold starts from
    // what was left. After a shot the timer restarts at 0 and drops the excess, giving one shot a
    // frame at most: with semiRate 0.05 and frames of 0.02 s it reaches 0.06 on the third frame,
    // so shots come 0.06 s apart.
    if (SemiFiring()) {
        timer_ += dt;
        if (timer_ > semiRate) {
            Fire();
            timer_ = 0.0f;
        }
    }

    if (burstFiring_) {
        burstTimer_ += dt;
        if (burstTimer_ > burstRate) {
            Fire();
            // Tested after Fire(), with the count already lowered: a burst from 30 stops at 25
            // after five shots, one from 28 stops at 25 after three. An empty gun ends its burst
            // here as well, because 0 % 5 is 0.
            if (ammo_ % 5 == 0)
                burstFiring_ = false;
            burstTimer_ = 0.0f;
        }
    }

    // Repeated each frame while the gun is empty, so a panel that becomes available only after the
    // last shot is still put into the reload state.
    if (ammo_ <= 0)
        ShowReloadState();
}

void Player::OnDisable() {
    rotateLeft_ = false;
    rotateRight_ = false;
}

// A missing panel and missing parts of it share one mark. Going from no panel to an incomplete one
// therefore logs nothing new; the mark is cleared once the panel is whole.
void Player::ShowReloadState() {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world(), "HudPanel");
    if (!hud) {
        ReportMissing(kNoHud, "no \"HudPanel\" under an active \"Canvas\" for the reload state");
        return;
    }
    if (const char* missing = ShowHudState(*hud, HudState::Reload))
        ReportMissing(kNoHud, "the HUD lacks {}", missing);
    else
        Found(kNoHud);
}

void Player::Fire() {
    // A gun put away since the press that asked for the shot (the back control, another gun,
    // both within the press's feedback) fires nothing, as an empty one does.
    if (ammo_ <= 0 || !gameObject().activeInHierarchy())
        return;
    // A missing firing point does not refuse the shot. `point` stays null and no ray is cast, yet
    // the clip and sound play and the cartridge is spent.
    engine::SceneObject* point = nullptr;
    if (!MuzzleEffects(point))
        return;
    if (hasShells)
        EjectCasing();
    // Must follow MuzzleEffects(): it starts the fire clip, and a clip already playing would make
    // the single-mode check refuse this very shot.
    ShotFeedback();
    ShotLine line;
    if (point)
        CastShots(*point, line);
    // Without a firing point `line` is still as constructed, and the second argument is then
    // false.
    if (ShotReplay* replay = ShotReplay::Find(world()))
        replay->NoteShot(line, FireModeSelector::Mode() == FireMode::Single && point);
    if (GameStatus::Vibration)
        Vibrate();
    // Reached only by an accepted shot, so a refusal in MuzzleEffects() costs no cartridge.
    DecreaseAmmo();
}

// `point` is written only when the mode accepts the shot. The mode is optional: when it is empty,
// neither comparison matches and the shot is refused at the end.
bool Player::MuzzleEffects(engine::SceneObject*& point) {
    engine::Animation* animation = anim.get();
    if (!animation)
        ReportMissing(kNoAnimation, "no Animation component on the gun object");
    const std::optional<FireMode> mode = FireModeSelector::Mode();
    if (mode == FireMode::Single) {
        // Any playing clip blocks a single shot, the previous shot's fire clip included, so that
        // clip's length limits how fast single shots can follow each other. With no Animation
        // component nothing blocks here.
        if (animation && animation->IsPlaying())
            return false;
        engine::Log::Info("Fired");
        point = FindTagged("FiringPosition", kNoFiringPosition);
        firingPosition = point;
        if (point)
            Spawn(FireEffect, kNoFireEffect, "FireEffect", point->transform().position(),
                  point->transform().rotation());
        if (isCrossbow)
            SetStickVisible(false);
        return true;
    }
    if (mode == FireMode::Semi || mode == FireMode::Burst) {
        // Only the reload clip blocks these modes. Testing for any clip, as single mode does,
        // would let the fire clip hold back shots that the timers in Update() already space.
        if (animation && reloadAnim && animation->IsPlaying(reloadAnim->name))
            return false;
        point = FindTagged("FiringPosition", kNoFiringPosition);
        if (point)
            Spawn(FireEffect, kNoFireEffect, "FireEffect", point->transform().position(),
                  point->transform().rotation());
        return true;
    }
    return false;
}

void Player::EjectCasing() {
    engine::SceneObject* eject = FindTagged("ShellEject", kNoShellEject);
    if (!eject)
        return;
    const engine::Transform& at = eject->transform();
    engine::SceneObject* casing =
        Spawn(shell, kNoShellTemplate, "shell", at.position(), at.rotation());
    if (!casing)
        return;
    // A casing without a Rigidbody is reported but stays in the scene where it was spawned.
    if (auto* body = casing->GetComponent<engine::Rigidbody>()) {
        Found(kNoShellBody);
        body->AddForce(at.forward() * shellOutForce);
    } else {
        ReportMissing(kNoShellBody, "its shell template has no Rigidbody to push");
    }
}

void Player::ShotFeedback() {
    engine::Animation* animation = anim.get();
    if (animation) {
        if (fireAnim) {
            Found(kNoFireAnim);
            // Reload() and Idle() put their own clips on the same component, so the fire clip is
            // set again for each shot.
            animation->clip = fireAnim;
            animation->Play();
        } else {
            ReportMissing(kNoFireAnim, "its fireAnim clip is not set");
        }
    }
    if (engine::AudioSource* s = source.get()) {
        if (fireAudio) {
            Found(kNoFireAudio);
            // Set anew because Reload() leaves its sound on this source, and set ahead of Vary(),
            // whose changes to the source a later assignment could overwrite.
            s->clip = fireAudio;
            // Takes, pitch and level per shot, where the gun asks for them.
            if (auto* variation = gameObject().GetComponent<ShotVariation>())
                variation->Vary(*s, world().random());
            s->Play();
        } else {
            ReportMissing(kNoFireAudio, "its fireAudio sound is not set");
        }
    } else {
        ReportMissing(kNoAudioSource, "no AudioSource on the gun object");
    }
}

// Either one ray along the scope's line or 1 to kMaxPellets rays within the cone. The scope branch
// returns after its ray, so `pellets` and `spread` have no effect on a scoped shot.
void Player::CastShots(engine::SceneObject& point, ShotLine& line) {
    engine::World& world = this->world();
    const engine::Transform& from = point.transform();
    // A scoped shot leaves along the scope's line: from the muzzle to what the reticle covers,
    // without the cone (the rifle is held still on its aim).
    glm::vec3 target;
    if (ScopeView* scope = ScopeView::Find(world); scope && scope->AimPoint(kRayLength, target)) {
        const glm::vec3 towards = target - from.position();
        // Compares the squared distance, so 1e-8 means 0.0001 units. Normalizing a vector of
        // length zero would give no usable direction; a target that close falls through to the
        // cone instead.
        if (glm::dot(towards, towards) > 1e-8f) {
            CastShot(world, from.position(),
                     glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::normalize(towards)), line);
            return;
        }
    }
    // A setting of 0 or less still casts one ray, and 100 is cut to 32.
    const int rays = std::clamp(pellets, 1, kMaxPellets);
    // Takes the records of the second and later pellets, which are dropped; the first ray's record
    // is the one Fire() hands to the replay.
    ShotLine other;
    for (int i = 0; i < rays; ++i)
        CastShot(world, from.position(), SpreadAim(from.rotation(), world), i == 0 ? line : other);
}

glm::quat Player::SpreadAim(const glm::quat& rotation, engine::World& world) const {
    // Written as a negated comparison so that a NaN spread also returns the rotation unchanged,
    // along with zero and negative values.
    if (!(spread > 0.0f))
        return rotation;
    // Uniform over the cone's cap: the cosine of the angle off the axis uniform in
    // [cos(spread), 1], the direction around it uniform.
    const float cosMax = std::cos(glm::radians(std::min(spread, 89.0f)));
    // Drawing the angle itself uniformly would crowd shots around the axis. With a spread of 60
    // degrees cosMax is 0.5; a draw of 0.75 gives an angle of about 41.4 degrees and a sine of
    // about 0.66.
    const float cosT = world.random().Range(cosMax, 1.0f);
    // The clamp to 0 keeps a rounding error from putting a negative number under the root, which
    // would give NaN.
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = glm::radians(world.random().Range(0.0f, 360.0f));
    const glm::vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    // The tilt away from +z is applied first, in the muzzle's own frame, and the muzzle's rotation
    // second. Swapping the factors would tilt about the world's axes.
    return rotation * glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), local);
}

// Works in a fixed order: ray, camera hit, bullet, record, tracer lifetime, hole, range score. The
// later steps need the earlier results: the record holds the bullet, and the range is given the
// hole.
void Player::CastShot(engine::World& world, const glm::vec3& origin, const glm::quat& aim,
                      ShotLine& line) {
    engine::RaycastHit hit;
    bool hitSomething = false;
    {
        const glm::vec3 direction = aim * glm::vec3(0.0f, 0.0f, 1.0f);
        hitSomething = engine::Physics::Raycast(world, origin, direction, kRayLength, hit);
        engine::SceneObject* target = hitSomething ? hit.gameObject() : nullptr;
        if (target && target->CompareTag("MainCamera")) {
            // The effect goes up to 1.5 units to either side of the hit along x and 1 unit further
            // along z, unrotated: the quaternion is the identity.
            const float r = world.random().Range(-1.5f, 1.5f);
            Spawn(HitEffect, kNoHitEffect, "HitEffect",
                  glm::vec3(hit.point.x + r, hit.point.y, hit.point.z + 1.0f),
                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            // Looked up by tag again, so the sound plays on the active tagged object the world
            // returns, which need not be the object the ray hit.
            engine::SceneObject* camera = world.FindWithTag("MainCamera");
            engine::AudioSource* cameraSource =
                camera ? camera->GetComponent<engine::AudioSource>() : nullptr;
            if (!cameraSource) {
                ReportMissing(kNoCameraSource,
                              "no AudioSource on the active object tagged \"MainCamera\"");
            } else if (!screenHitAudio) {
                Found(kNoCameraSource);
                ReportMissing(kNoScreenHitAudio, "its screenHitAudio sound is not set");
            } else {
                Found(kNoCameraSource);
                Found(kNoScreenHitAudio);
                cameraSource->clip = screenHitAudio;
                cameraSource->Play();
            }
        }
        // Spawned whether or not the ray hit; on a miss the bullet is not given a timed end here.
        engine::SceneObject* bullet = Spawn(Bullet, kNoBullet, "Bullet", origin, aim);
        // On a miss `hit.point` names no surface, so a reader of the record has to look at the hit
        // flag first.
        line = {origin, aim, hitSomething, hit.point, engine::ObjectRef(bullet), Bullet};
        // A tracer flying on its own stops at what the ray hit instead of passing through it.
        if (bullet && hitSomething)
            if (const auto* move = bullet->GetComponent<QFX_moveThis>()) {
                const float speed = glm::length(glm::vec3(
                    move->translationSpeedX, move->translationSpeedY, move->translationSpeedZ));
                // Guards the division for a tracer that does not move. Otherwise its life is
                // distance over speed: a hit 50 units away at speed 200 destroys it after 0.25 s.
                if (speed > 0.0f)
                    world.Destroy(bullet, hit.distance / speed);
            }
        // The rotation carries +y onto the surface normal, so the template's y axis points out of
        // the surface. On a miss no hole is spawned and the range gets null.
        engine::SceneObject* hole =
            hitSomething ? Spawn(BulletHole, kNoBulletHole, "BulletHole", hit.point,
                                 glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), hit.normal))
                         : nullptr;
        // The range scores the projectile: a grenade where it bursts, anything else at the
        // ray's hit (a pellet is a projectile of its own).
        if (!RangeTarget::ScoredAtBurst(bullet, origin))
            if (RangeTarget* range = RangeTarget::Find(world))
                range->Land(hit.point, hitSomething ? hit.gameObject() : nullptr, origin, hole);
    }
}

void Player::Vibrate() {
    if (auto* platform = world().GetSystem<engine::PlatformServices>()) {
        Found(kNoPlatform);
        platform->Vibrate();
    } else {
        ReportMissing(kNoPlatform, "no platform services to vibrate the device");
    }
}

void Player::Burst() {
    // Not armed while put away: it would go off by itself when the gun is shown again.
    if (!gameObject().activeInHierarchy())
        return;
    // Only arms the burst; Update() fires it. The burst timer stands at 0 between bursts, so the
    // first shot also waits for more than `burstRate`, and a call during a running burst changes
    // nothing.
    burstFiring_ = true;
}

// The count is full as soon as this returns, while the clip is still playing; what holds back
// shots until the clip ends is the check in MuzzleEffects(). A missing clip, sound or component is
// reported but does not prevent the refill.
void Player::Reload() {
    engine::Animation* animation = anim.get();
    engine::AudioSource* s = source.get();
    if (!animation)
        ReportMissing(kNoAnimation, "no Animation component on the gun object");
    if (!s)
        ReportMissing(kNoAudioSource, "no AudioSource on the gun object");
    if (!reloadAnim || !reloadAudio) {
        ReportMissing(kNoReloadClips, "its reloadAnim clip or reloadAudio sound is not set");
    } else {
        Found(kNoReloadClips);
    }
    if (animation && reloadAnim) {
        animation->clip = reloadAnim;
        animation->Play();
    }
    if (s && reloadAudio) {
        // At its own pitch and level, not the last shot's varied ones.
        s->clip = reloadAudio;
        s->pitch = 1.0f;
        s->volume = sourceVolume_;
        s->Play();
    }
    // Cleared first because ReloadChamber() only switches indicators on and would leave one beyond
    // its range showing.
    ClearChamber();
    ReloadChamber();
}

// While this clip plays, a single-mode shot is refused, since that check looks for any playing
// clip.
void Player::Idle() {
    engine::Animation* animation = anim.get();
    if (!animation) {
        ReportMissing(kNoAnimation, "no Animation component on the gun object");
        return;
    }
    if (!idleAnim) {
        ReportMissing(kNoIdleAnim, "its idleAnim clip is not set");
        return;
    }
    Found(kNoIdleAnim);
    animation->clip = idleAnim;
    animation->Play();
}

engine::Sequence Player::AnimationLength(std::shared_ptr<const engine::AnimationClip> clip) {
    engine::Animation* animation = anim.get();
    const float seconds = animation && clip ? animation->Length(clip->name) : 0.0f;
    co_await engine::Wait(seconds);
    Idle();
}

bool Player::SemiFiring() {
    // The mode first: it is a plain read, the trigger a lookup.
    return semi && FireModeSelector::Mode() == FireMode::Semi &&
           ButtonHandler::TriggerHeld(world());
}

void Player::OnPointerDown() {
    if (!semi || FireModeSelector::Mode() != FireMode::Semi)
        return;
    // The barrel is looked up in the whole scene, not on this gun, so the index check keeps other
    // guns from spinning it.
    if (GunHandler::index == kMinigunIndex)
        MinigunBarrel::SetFirstSpinning(world(), true);
}

// Does not test the mode, unlike the press: a mode changed during the hold must not leave the
// barrel turning.
void Player::OnPointerUp() {
    // Semi-automatic fire stops by itself: it lasts while the trigger is held.
    if (GunHandler::index == kMinigunIndex && !ButtonHandler::TriggerHeld(world()))
        MinigunBarrel::SetFirstSpinning(world(), false);
}

Ammo* Player::Indicators() {
    Ammo* list = gameObject().GetComponent<Ammo>();
    if (!list) {
        ReportMissing(kNoAmmo, "no Ammo component listing its cartridge indicators");
        return nullptr;
    }
    Found(kNoAmmo);
    return list;
}

engine::SceneObject* Player::Indicator(Ammo& list, int position) {
    const auto at = static_cast<std::size_t>(position);
    // The sign is tested before the converted index is used, as a negative position becomes a huge
    // unsigned value. An entry whose object is gone yields null and is reported like a list that
    // is too short.
    engine::SceneObject* indicator =
        position >= 0 && at < list.AmmoList.size() ? list.AmmoList[at].get() : nullptr;
    if (!indicator) {
        ReportMissing(kShortAmmoList,
                      "no cartridge indicator {} in its AmmoList of {} — it needs "
                      "min(chamber, 15) = {}",
                      position, list.AmmoList.size(), std::min(chamber, kMaxIndicators));
    }
    return indicator;
}

// Walks the whole list, past kMaxIndicators too, and passes over empty entries without a report.
void Player::ClearChamber() {
    if (Ammo* list = Indicators())
        for (const engine::ObjectRef& ref : list->AmmoList)
            if (engine::SceneObject* indicator = ref.get())
                indicator->SetActive(false);
}

void Player::ReloadChamber() {
    if (Ammo* list = Indicators()) {
        // A chamber of 6 lights 6 indicators, one of 30 lights 15 while the count still becomes
        // 30.
        const int shown = std::min(chamber, kMaxIndicators);
        for (int k = 0; k < shown; ++k)
            if (engine::SceneObject* indicator = Indicator(*list, k))
                indicator->SetActive(true);
    }
    // Outside the check above, so a gun without an Ammo list is refilled too, and ahead of
    // ShowRevolverRounds(), which reads the new count.
    ammo_ = chamber;
    ShowRevolverRounds();
    // A full crossbow shows its bolt, however it was refilled (a reload, the gun chosen again).
    if (isCrossbow)
        SetStickVisible(true);
}

void Player::UpdateChamber() {
    ClearChamber();
    ReloadChamber();
}

void Player::DecreaseAmmo() {
    // The count never goes below 0: a call on an empty gun would otherwise leave a negative
    // count on the HUD and address an indicator before the first.
    if (ammo_ <= 0)
        return;
    // Above 15 cartridges the indicators stay fully lit: going from 16 to 15 hides none, 15 to 14
    // hides position 14, and 1 to 0 hides position 0.
    if (ammo_ <= kMaxIndicators)
        if (Ammo* list = Indicators())
            if (engine::SceneObject* indicator = Indicator(*list, ammo_ - 1))
                indicator->SetActive(false);
    // Lowered after the indicator step, which takes its position from the old count, and before
    // the cylinder is redrawn from the new one.
    --ammo_;
    ShowRevolverRounds();
}

// Does nothing on a gun without the staged reload component. The type is written game::Reload
// because inside this class plain Reload names the member function.
void Player::ShowRevolverRounds() {
    // A running staged reload reveals the cartridges itself, one by one.
    if (auto* staged = gameObject().GetComponent<game::Reload>(); staged && !staged->running())
        staged->ShowLoaded(ammo_);
}

void Player::SetStickVisible(bool visible) {
    // The gun's own bolt, shown or not: a reload can land after the gun was put away. The
    // world's lookup is the fallback that reports a crossbow without one.
    engine::SceneObject* stick = gameObject().FindTaggedInSelfOrDescendants("Stick");
    if (stick)
        Found(kNoStick);
    else
        stick = FindTagged("Stick", kNoStick);
    if (stick)
        SetMeshRendererEnabled(*stick, visible);
}

// The registry receives the quoted names, so a C++ member can be renamed while its string stays as
// it was. Working state such as `ammo_`, the timers and the turning flags is left out; Start()
// derives the count from `chamber`.
void Player::Register(engine::TypeRegistry& registry) {
    registry.Component<Player>("Player")
        .Field("anim", &Player::anim)
        .Field("source", &Player::source)
        .Field("FireEffect", &Player::FireEffect)
        .Field("HitEffect", &Player::HitEffect)
        .Field("Bullet", &Player::Bullet)
        .Field("BulletHole", &Player::BulletHole)
        .Field("idleAnim", &Player::idleAnim)
        .Field("fireAnim", &Player::fireAnim)
        .Field("reloadAnim", &Player::reloadAnim)
        .Field("fireAudio", &Player::fireAudio)
        .Field("reloadAudio", &Player::reloadAudio)
        .Field("screenHitAudio", &Player::screenHitAudio)
        .Field("single", &Player::single)
        .Field("semi", &Player::semi)
        .Field("burst", &Player::burst)
        .Field("burstRate", &Player::burstRate)
        .Field("chamber", &Player::chamber)
        .Field("semiRate", &Player::semiRate)
        .Field("hasShells", &Player::hasShells)
        .Field("shell", &Player::shell)
        .Field("shellOutForce", &Player::shellOutForce)
        .Field("isCrossbow", &Player::isCrossbow)
        .Field("spread", &Player::spread)
        .Field("pellets", &Player::pellets)
        .Field("firingPosition", &Player::firingPosition)
        .Method("Fire", &Player::Fire)
        .Method("Burst", &Player::Burst)
        .Method("Reload", &Player::Reload)
        .Method("Idle", &Player::Idle)
        .Method("OnPointerDown", &Player::OnPointerDown)
        .Method("OnPointerUp", &Player::OnPointerUp)
        .Method("ClearChamber", &Player::ClearChamber)
        .Method("ReloadChamber", &Player::ReloadChamber)
        .Method("UpdateChamber", &Player::UpdateChamber)
        .Method("DecreaseAmmo", &Player::DecreaseAmmo)
        .Method("OnPointerDownRotateLeft", &Player::OnPointerDownRotateLeft)
        .Method("OnPointerUpRotateLeft", &Player::OnPointerUpRotateLeft)
        .Method("OnPointerDownRotateRight", &Player::OnPointerDownRotateRight)
        .Method("OnPointerUpRotateRight", &Player::OnPointerUpRotateRight);
}

} // namespace game
