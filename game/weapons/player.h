// Player: one gun's behaviour. Fires in the current fire mode (single, semi-automatic while the
// trigger is held, burst), counts the cartridges and keeps the gun's indicators in step, puts the
// HUD into its reload state when the gun is empty, refills, and turns the stand "GunHolder".
//
// Sections: settings (scene fields); operations; per-frame step; private working state.
//
// Anything the gun needs and cannot find (a tagged point, a template, a clip, the stand, a HUD
// child) is logged once as an error naming it and that step is skipped; the report comes again
// only after the thing has been found in between, so a gun firing 20 times a second with a
// missing template logs one line, not twenty.
#pragma once

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/field_types.h"
#include "engine/sequence/sequence.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace engine {
class TypeRegistry;
}

namespace game {

class Ammo;
class GunHandler;
struct ShotLine;

/// The behaviour of one gun on the rack.
class Player : public engine::Behaviour {
public:
    // --- settings ---
    /// The gun object's animation component (set on the first frame).
    engine::Ref<engine::Animation> anim;
    /// The gun object's audio source (set on the first frame).
    engine::Ref<engine::AudioSource> source;
    /// Muzzle effect spawned at the firing point.
    engine::TemplateRef FireEffect;
    /// Effect spawned where a shot hits the camera.
    engine::TemplateRef HitEffect;
    /// Projectile spawned at the firing point.
    engine::TemplateRef Bullet;
    /// Decal spawned at the ray's hit point, turned onto the hit normal.
    engine::TemplateRef BulletHole;
    /// Clip played by Idle().
    std::shared_ptr<const engine::AnimationClip> idleAnim;
    /// Clip played on every shot.
    std::shared_ptr<const engine::AnimationClip> fireAnim;
    /// Clip played by the simple reload; semi and burst shots are refused while it plays.
    std::shared_ptr<const engine::AnimationClip> reloadAnim;
    /// Sound of every shot.
    std::shared_ptr<const engine::AudioClip> fireAudio;
    /// Sound of the simple reload.
    std::shared_ptr<const engine::AudioClip> reloadAudio;
    /// Sound played on the main camera's audio source when a shot hits the camera.
    std::shared_ptr<const engine::AudioClip> screenHitAudio;
    /// The gun allows single mode.
    bool single = true;
    /// The gun allows semi-automatic mode.
    bool semi = false;
    /// The gun allows burst mode.
    bool burst = false;
    /// Seconds between burst shots (a shot comes once more than this has gathered).
    float burstRate = 3.0f;
    /// Magazine size: cartridges after a refill.
    int chamber = 3;
    /// Seconds between semi-automatic shots.
    float semiRate = 3.2f;
    /// The gun ejects a casing on every shot.
    bool hasShells = true;
    /// The casing spawned at the ejection point (it must carry a Rigidbody).
    engine::TemplateRef shell;
    /// Strength of the push given to a new casing (N, a continuous force over one fixed step).
    float shellOutForce = 100.0f;
    /// The gun is a crossbow: its loaded bolt ("Stick") hides on a shot, shows on a reload.
    bool isCrossbow = false;
    /// Half-angle of the cone a shot leaves the muzzle in, degrees (0: straight along the
    /// firing point's forward). Drawn from the world's seeded generator.
    float spread = 0.0f;
    /// Rays (and bullets and holes) per shot: several for a shotgun's pellets, each in the cone.
    int pellets = 1;
    /// The firing point found by the last single-mode shot.
    engine::ObjectRef firingPosition;

    // --- operations ---
    /// First frame: takes the object's Animation and AudioSource, sets the source's clip to
    /// `fireAudio` and fills the chamber.
    void Start() override;
    /// The per-frame step: stand turning (the rotate controls; the "Horizontal" axis only on a
    /// play screen), semi-automatic and burst timers, the empty-gun HUD.
    void Update() override;
    /// Put away: a rotate control held on this gun stops turning the stand with it.
    void OnDisable() override;
    /// One shot in the current fire mode, if the gun has cartridges and nothing blocks it.
    void Fire();
    /// Starts a burst: shots every `burstRate` seconds until the count is a multiple of 5.
    void Burst();
    /// The simple reload: reload clip and sound, then a full chamber (HUD untouched).
    void Reload();
    /// Plays `idleAnim`.
    void Idle();
    /// Trigger pressed: spins the minigun's barrel when the gun and the mode allow semi-automatic
    /// fire (the fire itself follows the trigger, SemiFiring()).
    void OnPointerDown();
    /// Trigger released: stops the minigun's barrel once no hold is left.
    void OnPointerUp();
    /// True while this gun fires semi-automatically: it allows it, the mode is SEMI and the
    /// trigger (ButtonHandler::TriggerHeld) is held.
    bool SemiFiring();
    /// Hides every cartridge indicator.
    void ClearChamber();
    /// Shows the first min(chamber, 15) indicators and sets the count to `chamber`.
    void ReloadChamber();
    /// ClearChamber(), then ReloadChamber().
    void UpdateChamber();
    /// One cartridge less; hides its indicator once the count is 15 or below.
    void DecreaseAmmo();
    /// Cartridges left.
    int GetAmmo() const { return ammo_; }
    /// Rotate-control handlers: set or clear the stand's turning flags.
    void OnPointerDownRotateLeft() { rotateLeft_ = true; }
    void OnPointerUpRotateLeft() { rotateLeft_ = false; }
    void OnPointerDownRotateRight() { rotateRight_ = true; }
    void OnPointerUpRotateRight() { rotateRight_ = false; }
    /// The rack on "Gorlin", found anew on every call (null and one error line when missing).
    static GunHandler* GunHandle();

    /// Largest number of cartridge indicators a gun shows.
    static constexpr int kMaxIndicators = 15;
    /// Longest shot ray (world units).
    static constexpr float kRayLength = 1000.0f;
    /// Most pellets a shot casts, whatever the setting says.
    static constexpr int kMaxPellets = 32;
    /// Stand turn per joystick unit (degrees per second).
    static constexpr float kJoystickTurnSpeed = 50.0f;

    static void Register(engine::TypeRegistry& registry);

private:
    // What can be missing; each bit is reported once until that thing is found again.
    enum Missing : std::uint8_t {
        kNoAnimation,
        kNoAudioSource,
        kNoFiringPosition,
        kNoShellEject,
        kNoShellTemplate,
        kNoShellBody,
        kNoFireEffect,
        kNoHitEffect,
        kNoBullet,
        kNoBulletHole,
        kNoFireAnim,
        kNoFireAudio,
        kNoCameraSource,
        kNoScreenHitAudio,
        kNoPlatform,
        kNoAmmo,
        kShortAmmoList,
        kNoGunHolder,
        kNoHud,
        kNoStick,
        kNoReloadClips,
        kNoIdleAnim,
    };
    // Logs the line unless `what` was reported and not found since. It is formatted only then:
    // the reload state asks every frame while the gun is empty.
    template <typename... Args>
    void ReportMissing(Missing what, fmt::format_string<Args...> line, Args&&... args) {
        if (reported_.Mark(what))
            engine::Log::Error("Gun \"{}\": {}", gameObject().name(),
                               fmt::format(line, std::forward<Args>(args)...));
    }
    void Found(Missing what) { reported_.Found(what); }

    // Spawns `recipe` (reporting `what` when unset); the new root or null.
    engine::SceneObject* Spawn(const engine::TemplateRef& recipe, Missing what,
                               std::string_view field, const glm::vec3& position,
                               const glm::quat& rotation);
    // The firing point's rotation turned by a random direction within the `spread` cone.
    glm::quat SpreadAim(const glm::quat& rotation, engine::World& world) const;
    // One ray of a shot from `origin` along `aim`: the screen hit, the bullet (stopped at the
    // hit), the hole; what it did goes into `line`.
    void CastShot(engine::World& world, const glm::vec3& origin, const glm::quat& aim,
                  ShotLine& line);
    // The active object tagged `tag`, or null after a report.
    engine::SceneObject* FindTagged(std::string_view tag, Missing what);
    // The gun's Ammo list, or null after a report.
    Ammo* Indicators();
    // The cartridge indicator at `position` of `list`, or null after a report.
    engine::SceneObject* Indicator(Ammo& list, int position);
    // Shows or hides the Stick's mesh renderer (crossbows).
    void SetStickVisible(bool visible);
    // A revolver shows exactly its loaded cartridges in the cylinder.
    void ShowRevolverRounds();
    // The HUD's reload state: fire controls hidden, reload control shown.
    void ShowReloadState();
    // The steps of a shot. The muzzle: the mode's checks, the firing point (set in `point`,
    // null when missing) and its effect; false when the mode refuses the shot.
    bool MuzzleEffects(engine::SceneObject*& point);
    // A casing out of the ejection point, pushed out.
    void EjectCasing();
    // The fire clip and the shot's sound.
    void ShotFeedback();
    // The shot's rays from the firing point (one, or a shotgun's pellets, each in the cone;
    // through a scope, one straight to the point under the reticle). The first ray goes into
    // `line`.
    void CastShots(engine::SceneObject& point, ShotLine& line);
    // The device's vibration.
    void Vibrate();
    // Waits for the length of the gun's own clip named like `clip`, then Idle().
    engine::Sequence AnimationLength(std::shared_ptr<const engine::AnimationClip> clip);

    float timer_ = 0.0f;
    bool burstFiring_ = false;
    float burstTimer_ = 0.0f;
    int ammo_ = 3;
    // The gun source's volume as the scene set it, before any shot varied it: the reload's.
    float sourceVolume_ = 1.0f;
    bool rotateRight_ = false;
    bool rotateLeft_ = false;
    float rotationFactor_ = 100.0f;
    engine::ReportOnce reported_;
};

} // namespace game
