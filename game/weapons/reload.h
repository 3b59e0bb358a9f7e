// Reload: the staged reload of a gun (start clip, loading clip once per cartridge, finishing
// clip, idle), with a revolver's cartridges shown one by one while the loading clip plays.
//
// The component sits disabled on the gun until the dispatcher's reload action enables it; it
// then runs one staged sequence, hands the fire controls back to the HUD and disables itself.
// A gun hidden mid-reload abandons the reload (see OnDisable), so its next reload runs in full.
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/sequence/sequence.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animation;
class AudioSource;
class SceneObject;
class TypeRegistry;
} // namespace engine

namespace game {

/// The staged reload of one gun; lives on the gun object beside its `Player`.
class Reload : public engine::Behaviour {
public:
    /// Played when the sequence ends.
    std::shared_ptr<const engine::AnimationClip> idle;
    /// The first stage.
    std::shared_ptr<const engine::AnimationClip> start;
    /// The loading stage; the stage lasts this clip's length (seconds) times the cartridges.
    std::shared_ptr<const engine::AnimationClip> reloading;
    /// The finishing stage.
    std::shared_ptr<const engine::AnimationClip> finished;
    /// Looped on the main camera's audio source during the loading stage.
    std::shared_ptr<const engine::AudioClip> reloadingAudio;
    /// Played once on the main camera's audio source at the finishing stage.
    std::shared_ptr<const engine::AudioClip> finishedAudio;
    /// Reveal `bullets` one by one during the loading stage.
    bool isRevolver = false;
    /// The revolver's visible cartridges in loading order, each with a mesh renderer.
    std::vector<engine::ObjectRef> bullets;

    /// First frame (once per lifetime): reads the cartridges to load from the gun's `Player`,
    /// logs the number and hides the revolver's cartridges.
    void Start() override;
    /// Every frame while enabled: starts the sequence once, and reveals revolver cartridges.
    void Update() override;
    /// A reload cut short (its gun hidden, or the component disabled mid-sequence) is
    /// abandoned: flag cleared, cartridges and shell hidden, loading loop let go, disabled.
    void OnDisable() override;

    /// A revolver shows exactly its loaded cartridges: the first `loaded` of `bullets`, the rest
    /// hidden. Nothing for other guns.
    void ShowLoaded(int loaded);

    /// Cartridges loaded per reload (read once, on the first frame).
    int loadedCount() const { return ammo; }
    /// Revolver cartridges shown so far in this reload.
    int shownCount() const { return counter; }
    /// True while a sequence has been started and has not ended.
    bool running() const { return check; }

    static void Register(engine::TypeRegistry& registry);

private:
    /// Things that can be missing; each is reported once per reload.
    enum Missing : std::uint8_t {
        kNoAnimation,
        kNoCameraAudio,
        kNoHud,
        kTooFewBullets,
        kNoPlayer,
        kNoIdle,
        kNoStart,
        kNoReloading,
        kNoFinished,
    };

    engine::Sequence ReloadRoutine();
    engine::Animation* Anim();
    engine::AudioSource* CameraAudio();
    /// The clip field behind `which`, or null (one error line naming the field) when unset.
    const engine::AnimationClip* Clip(Missing which);
    /// True when the clip is set and plays on the gun's animation component.
    bool IsPlaying(Missing which);
    void Play(Missing which);
    /// The clip's own length in seconds, 0 when unset.
    float ClipLength(Missing which);
    void ShowShell(bool visible);
    void HideBullets();
    void RestoreHud();
    void Report(Missing what, const char* line);

    int ammo = 0;
    int counter = 0;
    bool check = false;
    float counterTime = 0.0f;
    engine::ReportOnce reported_;
};

} // namespace game
