// PlayerFixture: a small play scene built in code for the gun tests — the HUD ("Canvas" →
// "HudPanel" with its fire controls), the dispatcher object "ButtonHandler" with the camera rig
// and a ButtonHandler, the rack "Gorlin" with guns (each with Player, Ammo and its indicators,
// Animation, AudioSource, "FiringPosition" and "ShellEject"), the stand "GunHolder", and the main
// camera (tagged "MainCamera", with an AudioSource and a box collider) 10 units in front of the
// guns' muzzles.
#pragma once

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/controls/dynamic_button_click.h"
#include "game/weapons/ammo.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "tests/game/game_fixture.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game::test {

/// A template built in code: one root named `name`, with a gravity-free Rigidbody if asked.
class ShotTemplate : public engine::ObjectTemplate {
public:
    explicit ShotTemplate(std::string name, bool withBody = false)
        : name_(std::move(name)), withBody_(withBody) {}
    const std::string& name() const override { return name_; }
    engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent) const override {
        engine::SceneObject& root = world.CreateObject(name_, parent);
        if (withBody_)
            root.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        return &root;
    }

private:
    std::string name_;
    bool withBody_;
};

/// What one gun of the fixture allows and holds.
struct GunSpec {
    int chamber = 15;
    /// Cartridge indicators made for it; -1: min(chamber, 15).
    int indicators = -1;
    bool single = true;
    bool semi = false;
    bool burst = false;
    float semiRate = 3.2f;
    float burstRate = 3.0f;
    /// The gun's audio source's volume, as a scene sets it.
    float volume = 1.0f;
};

class PlayerFixture : public GameFixture {
protected:
    static constexpr float kFireClip = 0.5f;
    static constexpr float kReloadClip = 1.0f;
    static constexpr float kIdleClip = 0.3f;

    /// Builds the scene with one gun per spec and runs one frame (first frames done).
    void Build(const std::vector<GunSpec>& specs) {
        canvas = &Make("Canvas");
        hud = &Make("HudPanel", canvas);
        modeButton = &Make("SingleSemiButton", hud);
        modeButton->AddComponent<engine::Image>();
        modeButton->AddComponent<engine::Button>();
        label = &Make("Text", modeButton).AddComponent<engine::Text>();
        label->text = "SINGLE";
        fireButton = &Make("FireButton", hud);
        fireImage = &fireButton->AddComponent<engine::Image>();
        fireControl = &fireButton->AddComponent<engine::Button>();
        bulletHolder = &Make("BulletHolder", hud);
        Make("Ammo", bulletHolder).AddComponent<engine::Text>();
        reloadButton = &Make("ReloadButton", hud);
        reloadButton->SetActive(false);

        auto& handlerObject = Make("ButtonHandler");
        auto& dispatcher = handlerObject.AddComponent<DynamicButtonClick>();
        dispatcher.CloseCamera = &Make("CloseCamera");
        dispatcher.MediumCamera = &Make("MediumCamera");
        dispatcher.FarCamera = &Make("FarCamera");
        handler = &handlerObject.AddComponent<ButtonHandler>();

        stand = &Make("GunHolder");
        auto& gorlin = Make("Gorlin");
        for (std::size_t i = 0; i < specs.size(); ++i)
            AddGun(gorlin, specs[i], static_cast<int>(i));
        rack = &gorlin.AddComponent<GunHandler>();
        for (auto* g : guns)
            rack->guns.emplace_back(g);

        camera = &Make("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition({0.0f, 1.0f, 10.0f});
        cameraSource = &camera->AddComponent<engine::AudioSource>();
        camera->AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f, 0.2f});

        h().Step();
        // The flags' lazy start reads the rig above; the tests set the mode they need.
        FireModeSelector::SetMode(FireMode::Single);
        h().log().Clear();
    }

    /// Number of root objects named `name` that are not being destroyed.
    int Roots(std::string_view name) {
        int n = 0;
        for (const auto& r : world().roots())
            if (r->name() == name && !r->IsDestroying())
                ++n;
        return n;
    }
    /// The last root named `name`, or null.
    engine::SceneObject* LastRoot(std::string_view name) {
        engine::SceneObject* last = nullptr;
        for (const auto& r : world().roots())
            if (r->name() == name && !r->IsDestroying())
                last = r.get();
        return last;
    }
    /// Which indicators of gun `g` are shown, as a string of 1s and 0s.
    std::string Shown(int g) {
        std::string s;
        for (auto* o : indicators[static_cast<std::size_t>(g)])
            s += o->activeSelf() ? '1' : '0';
        return s;
    }
    /// Lets the fire clip of the current gun end.
    void LetClipsEnd() { h().Advance(std::max(kFireClip, kReloadClip) + 0.05f); }
    /// The stand's turn about y, in degrees (−180..180).
    float StandYaw() {
        const glm::vec3 f = stand->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    /// True when the HUD shows its reload state.
    bool ReloadState() {
        return !modeButton->activeSelf() && !fireImage->enabled() && !bulletHolder->activeSelf() &&
               reloadButton->activeSelf();
    }

    Player& player(int g = 0) { return *players[static_cast<std::size_t>(g)]; }
    engine::Animation& animation(int g = 0) { return *animations[static_cast<std::size_t>(g)]; }

    /// Drops the scene and builds a fresh one (table cases that need their own gun).
    void Rebuild(const std::vector<GunSpec>& specs) {
        world().Clear();
        guns.clear();
        players.clear();
        animations.clear();
        indicators.clear();
        Build(specs);
    }

public:
    ShotTemplate fireEffect{"FireEffect"};
    ShotTemplate hitEffect{"HitEffect"};
    ShotTemplate bullet{"Bullet"};
    ShotTemplate bulletHole{"BulletHole"};
    ShotTemplate shell{"Shell", true};
    std::shared_ptr<engine::AnimationClip> fireClip = Clip("Fire", kFireClip);
    std::shared_ptr<engine::AnimationClip> reloadClip = Clip("Reload", kReloadClip);
    std::shared_ptr<engine::AnimationClip> idleClip = Clip("Idle", kIdleClip);
    std::shared_ptr<engine::AudioClip> fireSound = engine::AudioClip::Silent("Shot", 0.2f);
    std::shared_ptr<engine::AudioClip> reloadSound = engine::AudioClip::Silent("Load", 0.8f);
    std::shared_ptr<engine::AudioClip> crackSound = engine::AudioClip::Silent("Crack", 0.4f);

    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* hud = nullptr;
    engine::SceneObject* modeButton = nullptr;
    engine::Text* label = nullptr;
    engine::SceneObject* fireButton = nullptr;
    engine::Image* fireImage = nullptr;
    engine::Button* fireControl = nullptr;
    engine::SceneObject* bulletHolder = nullptr;
    engine::SceneObject* reloadButton = nullptr;
    ButtonHandler* handler = nullptr;
    engine::SceneObject* stand = nullptr;
    GunHandler* rack = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::AudioSource* cameraSource = nullptr;
    std::vector<engine::SceneObject*> guns;
    std::vector<Player*> players;
    std::vector<engine::Animation*> animations;
    std::vector<std::vector<engine::SceneObject*>> indicators;

private:
    static std::shared_ptr<engine::AnimationClip> Clip(std::string name, float length) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = std::move(name);
        clip->length = length;
        return clip;
    }

    void AddGun(engine::SceneObject& gorlin, const GunSpec& spec, int index) {
        auto& gun = Make("Gun" + std::to_string(index), &gorlin);
        auto& p = gun.AddComponent<Player>();
        p.chamber = spec.chamber;
        p.single = spec.single;
        p.semi = spec.semi;
        p.burst = spec.burst;
        p.semiRate = spec.semiRate;
        p.burstRate = spec.burstRate;
        p.FireEffect = {&fireEffect, "FireEffect"};
        p.HitEffect = {&hitEffect, "HitEffect"};
        p.Bullet = {&bullet, "Bullet"};
        p.BulletHole = {&bulletHole, "BulletHole"};
        p.shell = {&shell, "Shell"};
        p.fireAnim = fireClip;
        p.reloadAnim = reloadClip;
        p.idleAnim = idleClip;
        p.fireAudio = fireSound;
        p.reloadAudio = reloadSound;
        p.screenHitAudio = crackSound;
        auto& anim = gun.AddComponent<engine::Animation>();
        anim.playAutomatically = false;
        gun.AddComponent<engine::AudioSource>().volume = spec.volume;
        auto& list = gun.AddComponent<Ammo>();
        const int count = spec.indicators < 0 ? std::min(spec.chamber, 15) : spec.indicators;
        std::vector<engine::SceneObject*> shown;
        for (int k = 0; k < count; ++k) {
            shown.push_back(&Make("Bullet" + std::to_string(k), &gun));
            list.AmmoList.emplace_back(shown.back());
        }
        auto& muzzle = Make("Muzzle", &gun);
        muzzle.SetTag("FiringPosition");
        muzzle.transform().SetPosition({0.0f, 1.0f, 0.0f});
        auto& eject = Make("Eject", &gun);
        eject.SetTag("ShellEject");
        eject.transform().SetPosition({0.2f, 1.0f, 0.0f});
        eject.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        guns.push_back(&gun);
        players.push_back(&p);
        animations.push_back(&anim);
        indicators.push_back(std::move(shown));
    }
};

} // namespace game::test
