// ShotReplay: the "Shot replay" setting and the slow-motion replay of a single shot. With the
// setting on, a shot fired in SINGLE mode is watched until its projectile lands (a tracer's
// straight line to the ray's hit; a grenade's or a bolt's flight, recorded frame by frame), then
// shown again at `slowMotion` speed from a camera that follows a copy of the projectile to the
// hit, holds there briefly and hands the view back. Any tap or key skips it.
//
// Sections: settings (scene fields); the setting's toggle; shots in; the replay's state; private.
//
// The replay owns the engine's time scale while it runs and always puts it back to 1: at its
// end, on a skip, when its scene goes (OnDisable) and when anything else changed the scale
// meanwhile. The ad guard asks Busy() so no interstitial opens during a replay.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/reflect/field_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Overlay;
class SceneObject;
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// The first ray of a shot, as the gun cast it.
struct ShotLine {
    glm::vec3 origin{0.0f};
    glm::quat aim{1.0f, 0.0f, 0.0f, 0.0f};
    /// The ray hit something at `hitPoint`.
    bool hit = false;
    glm::vec3 hitPoint{0.0f};
    /// The projectile spawned for the ray (a tracer, a grenade, a bolt), or none.
    engine::ObjectRef projectile;
    /// The template it was made from: the replay shows a copy of it.
    engine::TemplateRef recipe;
};

/// Put on the root "ShotReplay" of the play scene; bind the settings toggle to Toggle.
class ShotReplay : public engine::Behaviour {
public:
    // --- settings ---
    /// The camera that follows the replayed projectile; its object stays inactive otherwise.
    engine::Ref<engine::Camera> ReplayCamera;
    /// The settings toggle: its sprite ("Texture/ShotReplayButtonOn" / "…Off") and its child
    /// "Text" ("On" / "Off") show the setting.
    engine::ObjectRef button;
    /// The setting: replays are shown. Off by default and not stored between runs.
    bool replayOn = false;
    /// The time scale of a replay (1/20).
    float slowMotion = 0.05f;
    /// Unscaled seconds the camera holds at the hit before the view returns.
    float holdSeconds = 1.0f;
    /// How far behind the projectile the camera follows (world units).
    float followDistance = 0.3f;
    /// How far above and to the side of the flight line it follows (world units).
    float followHeight = 0.05f;
    float followSide = 0.12f;

    /// Longest flight replayed (scaled seconds): a shot into the open, a grenade that lands
    /// late, is cut there.
    static constexpr float kMaxFlight = 0.4f;
    /// The straight flight shown for a shot whose ray hit nothing (scaled seconds).
    static constexpr float kMissFlight = 0.1f;
    /// Tracer speed assumed for a projectile that does not say (world units per second).
    static constexpr float kDefaultSpeed = 80.0f;
    /// Points kept of a recorded flight (one per frame; a longer flight keeps its start).
    static constexpr int kMaxSamples = 256;
    /// How far the HUD moves out of the picture during a replay (reference units).
    static constexpr float kHudAway = 100000.0f;

    // --- the setting's toggle ---
    /// The click of the settings toggle: flips `replayOn` and shows it.
    void Toggle();

    // --- shots in ---
    /// Every shot of the gun: a single-mode shot (`single`) becomes the one to replay once its
    /// projectile lands; any other shot (semi-automatic, burst) drops a replay not yet begun.
    /// Nothing happens while the setting is off.
    void NoteShot(const ShotLine& line, bool single);
    /// The ShotReplay on the active object "ShotReplay" of `world`, or null.
    static ShotReplay* Find(engine::World& world);

    // --- the replay's state ---
    /// True while a shot is watched for its replay or the replay runs.
    bool Busy() const { return phase_ != Phase::Idle; }
    /// True while the replay itself runs (slow motion, the follow camera).
    bool Replaying() const { return phase_ == Phase::Replay || phase_ == Phase::Hold; }
    /// Busy() of the replay in `world`; false without one.
    static bool Busy(engine::World& world);
    /// True while `world`'s replay runs; false without one.
    static bool Replaying(engine::World& world);
    /// Ends a running replay at once (a tap, a key, the overlay's back key).
    void Skip();

    void Start() override;
    /// Watches the flight, starts the replay, moves the copy and ends it.
    void Update() override;
    /// Puts the camera behind the copy after everything has moved.
    void LateUpdate() override;
    /// Its scene goes or it is switched off: any replay ends, the time scale goes back to 1.
    void OnDisable() override;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);

private:
    enum class Phase : std::uint8_t { Idle, Watch, Replay, Hold };
    struct Sample {
        float time;
        glm::vec3 position;
    };

    void Show();
    void HideHud(bool hidden);
    bool Record(float now);
    void Begin();
    void End();
    bool Tapped() const;
    glm::vec3 PositionAt(float t, glm::vec3* direction) const;
    engine::SceneObject* BuildGhost();
    engine::Overlay* OverlayShown();
    void Clear();

    Phase phase_ = Phase::Idle;
    bool physical_ = false; // the projectile is a body whose flight is recorded
    ShotLine line_;
    float watched_ = 0.0f;  // scaled seconds since the shot
    float replayed_ = 0.0f; // scaled seconds into the replay
    float held_ = 0.0f;     // unscaled seconds at the hit
    std::array<Sample, kMaxSamples> samples_{};
    int sampleCount_ = 0;
    engine::ObjectRef ghost_;
    engine::Ref<engine::Camera> rigCamera_; // the main camera switched off for the replay
    engine::ObjectRef overlay_;
    engine::ObjectRef hud_; // the HUD moved out of the picture, and where it was
    glm::vec2 hudAt_{0.0f};
    int shown_ = -1;
    std::vector<engine::Component*> strip_; // reused when a copy is made
    engine::ReportOnce report_;
};

} // namespace game
