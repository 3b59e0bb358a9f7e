// The game's own per-frame cost while the minigun fires semi-automatically (a shot every 0.05 s)
// with 100 casings and 100 effect objects alive: the gun's behaviour, its barrel, the casings'
// and effects' behaviours, sequences, animation and headless audio — no physics and no render
// (the casing template carries no Rigidbody, so no physics world is ever added).
//
// Counters: "shots" per frame, "allocs/quiet frame" (frames without a shot; the target is 0) and
// "allocs/shot" (what a shot's three spawned objects cost).
#include "bench/alloc_counter.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/sequence/sequence_scheduler.h"
#include "game/effects/qfx_destroy_this_timed.h"
#include "game/effects/qfx_move_this.h"
#include "game/game_types.h"
#include "game/state/game_status.h"
#include "game/weapons/ammo.h"
#include "game/weapons/bullet.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/player.h"
#include "game/weapons/shell.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

/// A casing: the shell component, living `life` seconds.
class CasingTemplate : public ObjectTemplate {
public:
    explicit CasingTemplate(float life) : life_(life) {}
    const std::string& name() const override { return name_; }
    SceneObject* Build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.CreateObject(name_, parent);
        root.AddComponent<game::shell>().waitTime = life_;
        return &root;
    }

private:
    std::string name_ = "Casing";
    float life_;
};

/// A muzzle effect: drifts every frame and removes itself after `life` seconds.
class EffectTemplate : public ObjectTemplate {
public:
    explicit EffectTemplate(float life) : life_(life) {}
    const std::string& name() const override { return name_; }
    SceneObject* Build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.CreateObject(name_, parent);
        root.AddComponent<game::QFX_moveThis>();
        root.AddComponent<game::QFX_destroyThisTimed>().destroyTime = life_;
        return &root;
    }

private:
    std::string name_ = "Effect";
    float life_;
};

/// A bullet: the Bullet component; gone after a moment, as a bullet leaving the scene would be.
class BulletTemplate : public ObjectTemplate {
public:
    const std::string& name() const override { return name_; }
    SceneObject* Build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.CreateObject(name_, parent);
        root.AddComponent<game::Bullet>();
        root.AddComponent<game::QFX_destroyThisTimed>().destroyTime = 0.25f;
        return &root;
    }

private:
    std::string name_ = "Bullet";
};

void BM_MinigunSemiFrame(benchmark::State& state) {
    RegisterEngineTypes();
    game::RegisterGameTypes();
    TypeRegistry::Instance().ResetStatics();
    // "Called" from every bullet would otherwise be printed in the middle of the figures.
    Log::ClearSinks();

    World world;
    CurrentWorldScope scope(world);
    world.AddSystem<Input>();
    world.AddSystem<SequenceScheduler>();
    world.AddSystem<AnimationSystem>();
    world.AddSystem<AudioSystem>(std::make_unique<HeadlessAudioDevice>());

    // The camera rig, so that the fire-mode flags' first use finds it.
    // The fire control's handler, the trigger's owner, on the dispatcher's object.
    auto& trigger = world.CreateObject("ButtonHandler").AddComponent<game::ButtonHandler>();
    world.CreateObject("GunHolder");
    SceneObject& gorlin = world.CreateObject("Gorlin");
    auto& rack = gorlin.AddComponent<game::GunHandler>();

    CasingTemplate longCasing(1e6f), shotCasing(0.25f);
    EffectTemplate longEffect(1e6f), shotEffect(0.25f);
    BulletTemplate bullet;
    auto fireClip = std::make_shared<AnimationClip>();
    fireClip->name = "Fire";
    fireClip->length = 0.04f;
    auto fireSound = AudioClip::Silent("Shot", 0.04f);

    std::vector<SceneObject*> guns;
    for (int i = 0; i <= game::kMinigunIndex; ++i) {
        SceneObject& gun = world.CreateObject("Gun" + std::to_string(i), &gorlin);
        rack.guns.emplace_back(&gun);
        guns.push_back(&gun);
    }
    SceneObject& minigun = *guns.back();
    auto& player = minigun.AddComponent<game::Player>();
    player.semi = true;
    player.single = false;
    player.semiRate = 0.05f;
    player.chamber = 1'000'000'000;
    player.FireEffect = {&shotEffect, "Effect"};
    player.Bullet = {&bullet, "Bullet"};
    player.shell = {&shotCasing, "Casing"};
    player.fireAnim = fireClip;
    player.fireAudio = fireSound;
    minigun.AddComponent<Animation>().playAutomatically = false;
    minigun.AddComponent<AudioSource>();
    auto& ammo = minigun.AddComponent<game::Ammo>();
    for (int k = 0; k < 15; ++k)
        ammo.AmmoList.emplace_back(&world.CreateObject("Round", &minigun));
    world.CreateObject("Muzzle", &minigun).SetTag("FiringPosition");
    world.CreateObject("Eject", &minigun).SetTag("ShellEject");
    world.CreateObject("Barrel", &minigun).AddComponent<game::MinigunBarrel>().SetEnabled(false);

    for (int i = 0; i < 100; ++i) {
        world.Instantiate(longCasing, {0.1f * i, 0, 0}, glm::quat(1, 0, 0, 0));
        world.Instantiate(longEffect, {0, 0.1f * i, 0}, glm::quat(1, 0, 0, 0));
    }

    // Vibration records a line per call in the headless platform; the device call is not ours.
    game::GameStatus::Vibration = false;
    world.Step(kDt);
    rack.ShowGun(game::kMinigunIndex);
    game::FireModeSelector::SetMode(game::FireMode::Semi);
    world.Step(kDt);
    trigger.OnPointerDown();
    // Reach the steady state: the shots' own casings and effects come and go.
    for (int i = 0; i < 120; ++i)
        world.Step(kDt);

    std::int64_t frames = 0, shots = 0, quietFrames = 0;
    std::uint64_t quietAllocs = 0, shotAllocs = 0;
    for (auto _ : state) {
        const int before = player.GetAmmo();
        const std::uint64_t allocs = bench::AllocationCount();
        world.Step(kDt);
        const std::uint64_t used = bench::AllocationCount() - allocs;
        ++frames;
        if (player.GetAmmo() != before) {
            ++shots;
            shotAllocs += used;
        } else {
            ++quietFrames;
            quietAllocs += used;
        }
    }
    trigger.OnPointerUp();
    state.counters["shots"] = static_cast<double>(shots) / static_cast<double>(frames);
    state.counters["allocs/quiet frame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
    state.counters["allocs/shot"] =
        shots ? static_cast<double>(shotAllocs) / static_cast<double>(shots) : 0.0;
    state.counters["objects"] = static_cast<double>(world.objectCount());
    Log::UseConsole(true);
}
BENCHMARK(BM_MinigunSemiFrame)->Unit(benchmark::kMicrosecond);

} // namespace
