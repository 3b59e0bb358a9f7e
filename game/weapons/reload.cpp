/*
 * Plays a gun's reload as one timed sequence and keeps its sound, shell, cartridges and HUD in
 * step. Once the component is enabled, Update starts ReloadRoutine, with `check` as the latch
 * against a second start; while the routine waits, Update reveals a revolver's cartridges, sharing
 * `counter` with it. The routine clears `check` before disabling the component, and OnDisable
 * reads that flag to tell a finished reload from one cut short. A missing clip or sound is
 * reported and its step skipped, so the sequence still goes on.
 */
#include "game/weapons/reload.h"

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/state/game_status.h"
#include "game/weapons/hud_state.h"
#include "game/weapons/player.h"

#include <optional>
#include <string_view>

namespace game {

namespace {

// Switches the renderer rather than the object, so a hidden shell or cartridge stays active and
// can still be found by tag. False when the object has no MeshRenderer.
bool SetMeshVisible(engine::SceneObject& object, bool visible) {
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer)
        return false;
    renderer->SetEnabled(visible);
    return true;
}

// The gun's cartridge count, or nothing when it has no Player.
std::optional<int> GunAmmo(engine::SceneObject& gun) {
    if (auto* player = gun.GetComponent<Player>())
        return player->GetAmmo();
    return std::nullopt;
}

} // namespace

void Reload::Report(Missing what, const char* line) {
    reported_.Error(what, "Reload on \"{}\": {}", gameObject().name(), line);
}

engine::Animation* Reload::Anim() {
    auto* anim = gameObject().GetComponent<engine::Animation>();
    if (!anim)
        Report(kNoAnimation, "no Animation on the gun; its clips are skipped");
    return anim;
}

engine::AudioSource* Reload::CameraAudio() {
    engine::SceneObject* camera = world().FindWithTag("MainCamera");
    auto* source = camera ? camera->GetComponent<engine::AudioSource>() : nullptr;
    if (!source)
        Report(kNoCameraAudio,
               "no active object tagged \"MainCamera\" with an AudioSource; reload sounds skipped");
    return source;
}

// One `Missing` value both picks the clip field and keys its error, so callers may ask every frame
// and still log once per reload. The default branch stands for kNoFinished: a new clip needs its
// own case, or it would read `finished`.
const engine::AnimationClip* Reload::Clip(Missing which) {
    const std::shared_ptr<const engine::AnimationClip>* field = nullptr;
    const char* line = "";
    switch (which) {
    case kNoIdle:
        field = &idle;
        line = "its \"idle\" clip is not set; that step is skipped";
        break;
    case kNoStart:
        field = &start;
        line = "its \"start\" clip is not set; that stage is skipped";
        break;
    case kNoReloading:
        field = &reloading;
        line = "its \"reloading\" clip is not set; that stage is skipped";
        break;
    default:
        field = &finished;
        line = "its \"finished\" clip is not set; that stage is skipped";
        break;
    }
    if (!*field)
        Report(which, line);
    return field->get();
}

bool Reload::IsPlaying(Missing which) {
    const engine::AnimationClip* clip = Clip(which);
    engine::Animation* anim = clip ? Anim() : nullptr;
    return anim && anim->IsPlaying(clip->name);
}

void Reload::Play(Missing which) {
    const engine::AnimationClip* clip = Clip(which);
    if (engine::Animation* anim = clip ? Anim() : nullptr)
        anim->Play(clip->name);
}

// The 0 for an unset clip means its stage adds no time to the sequence.
float Reload::ClipLength(Missing which) {
    const engine::AnimationClip* clip = Clip(which);
    return clip ? clip->length : 0.0f;
}

void Reload::ShowShell(bool visible) {
    engine::SceneObject* shell = world().FindWithTag("Shell");
    if (shell)
        SetMeshVisible(*shell, visible);
}

void Reload::HideBullets() {
    for (const engine::ObjectRef& bullet : bullets)
        if (engine::SceneObject* b = bullet.get())
            SetMeshVisible(*b, false);
}

// Entry k shows when k < loaded: with six bullets and loaded 4, entries 0 to 3 show, 4 and 5 hide.
// Zero hides them all; a count past the list's end shows them all.
void Reload::ShowLoaded(int loaded) {
    if (!isRevolver)
        return;
    for (std::size_t k = 0; k < bullets.size(); ++k)
        if (engine::SceneObject* b = bullets[k].get())
            SetMeshVisible(*b, static_cast<int>(k) < loaded);
}

void Reload::RestoreHud() {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world(), "HudPanel");
    if (!hud) {
        Report(kNoHud, "no \"HudPanel\" under an active \"Canvas\"; the fire controls stay hidden");
        return;
    }
    if (const char* missing = ShowHudState(*hud, HudState::Firing))
        engine::Log::Error("Reload: the HUD lacks {}", missing);
}

void Reload::Start() {
    if (std::optional<int> count = GunAmmo(gameObject())) {
        ammo = *count;
    } else {
        // `ammo` keeps its 0 here, so the loading stage lasts no time and Update reveals nothing.
        Report(kNoPlayer, "no Player on the gun; nothing to load");
    }
    engine::Log::Info("{}", ammo);
    HideBullets();
}

void Reload::Update() {
    if (!check) {
        // Set before the sequence starts, so later frames skip this block. Renewing `reported_`
        // lets a piece that is still missing be logged again in the next reload.
        check = true;
        reported_ = {};
        StartSequence(ReloadRoutine());
    }
    if (!isRevolver)
        return;
    // Past this line `reloading` is set, since IsPlaying is false for an unset clip, so its name
    // can be read below.
    if (!IsPlaying(kNoReloading) || counter >= ammo)
        return;
    counterTime += world().time().deltaTime;
    engine::Animation* anim = Anim();
    // One reveal per clip length: with a 0.5 s clip, a cartridge appears once more than 0.5 s has
    // built up, then the time starts again from 0.
    if (!anim || counterTime <= anim->Length(reloading->name))
        return;
    // A revolver's loading loop starts with its first revealed cartridge; other guns start theirs
    // in ReloadRoutine. The isPlaying() test keeps a running sound from being restarted.
    if (engine::AudioSource* audio = CameraAudio(); audio && !audio->isPlaying()) {
        audio->loop = true;
        audio->clip = reloadingAudio;
        audio->Play();
    }
    if (counter < static_cast<int>(bullets.size())) {
        if (engine::SceneObject* bullet = bullets[static_cast<std::size_t>(counter)].get())
            SetMeshVisible(*bullet, true);
    } else {
        Report(kTooFewBullets, "fewer \"bullets\" than cartridges to load; the rest stay unseen");
    }
    counterTime = 0.0f;
    ++counter;
    engine::Log::Info("{}", counter);
}

engine::Sequence Reload::ReloadRoutine() {
    // Start stage: the cylinder is emptied, the loading stage reveals the cartridges one by one.
    HideBullets();
    counter = 0;
    ShowShell(true);
    if (!IsPlaying(kNoStart)) {
        if (engine::AudioSource* audio = CameraAudio())
            audio->loop = false;
        Play(kNoStart);
    }
    const float startLength = ClipLength(kNoStart);
    co_await engine::Wait(startLength);

    // Loading stage.
    if (!IsPlaying(kNoReloading))
        Play(kNoReloading);
    if (!isRevolver) {
        if (engine::AudioSource* audio = CameraAudio(); audio && !audio->isPlaying()) {
            audio->loop = true;
            audio->clip = reloadingAudio;
            audio->Play();
        }
    }
    // Six cartridges and a 0.5 s clip give a stage of 3 s.
    const float loadingLength = ClipLength(kNoReloading) * static_cast<float>(ammo);
    co_await engine::Wait(loadingLength);

    // Finishing stage.
    ShowShell(false);
    Play(kNoFinished);
    if (engine::AudioSource* audio = CameraAudio()) {
        audio->loop = false;
        audio->clip = finishedAudio;
        audio->Play();
    }
    const float finishedLength = ClipLength(kNoFinished);
    co_await engine::Wait(finishedLength);

    // End.
    Play(kNoIdle);
    // Must come before SetEnabled(false) below, or OnDisable would take this finished reload for
    // one cut short and hide the cartridges again.
    check = false;
    RestoreHud();
    // The loaded cartridges stay in the cylinder until they are fired.
    counter = 0;
    ShowLoaded(GunAmmo(gameObject()).value_or(0));
    SetEnabled(false);
}

void Reload::OnDisable() {
    if (!check)
        return;
    // Cut short: a hidden gun's sequence is already dropped by the engine; a component disabled
    // by hand still has one running. Without this reset `check` stays set and every later
    // reload of this gun would do nothing, leaving the fire controls hidden for good.
    StopAllSequences();
    check = false;
    HideBullets();
    counter = 0;
    counterTime = 0.0f;
    // Searched from the gun itself, which may already be hidden; ShowShell's search of the world
    // by tag is for a gun in view.
    if (engine::SceneObject* shell = gameObject().FindTaggedInSelfOrDescendants("Shell"))
        SetMeshVisible(*shell, false);
    // Let the loading loop end with its current pass instead of looping on for ever.
    engine::SceneObject* camera = world().FindWithTag("MainCamera");
    if (auto* audio = camera ? camera->GetComponent<engine::AudioSource>() : nullptr)
        audio->loop = false;
    // A hidden gun's own flag is still on; switching it off keeps a reload from starting by itself
    // when the gun is shown again. `check` is already false, so a nested OnDisable returns at
    // once.
    SetEnabled(false);
}

void Reload::Register(engine::TypeRegistry& registry) {
    registry.Component<Reload>("Reload")
        .Field("idle", &Reload::idle)
        .Field("start", &Reload::start)
        .Field("reloading", &Reload::reloading)
        .Field("finished", &Reload::finished)
        .Field("reloadingAudio", &Reload::reloadingAudio)
        .Field("finishedAudio", &Reload::finishedAudio)
        .Field("isRevolver", &Reload::isRevolver)
        .Field("bullets", &Reload::bullets);
}

} // namespace game
