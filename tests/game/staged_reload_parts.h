// StagedReloadParts: what a gun of the play fixture needs for the staged reload — the four stage
// clips on its Animation, the two sounds, a "Shell" it shows while loading, six revolver
// cartridges, and a disabled Reload, as the scenes author it.
#pragma once

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/weapons/reload.h"

#include <memory>
#include <string>
#include <vector>

namespace game::test {

struct StagedReloadParts {
    static constexpr float kStartClip = 0.5f;
    static constexpr float kFinishClip = 0.5f;

    /// Adds the parts to `gun`, whose Animation is `animation`; the loading clip lasts
    /// `loadingClip` seconds a cartridge.
    void AddStagedReload(engine::World& world, engine::SceneObject& gun,
                         engine::Animation& animation, float loadingClip, bool revolver) {
        startClip = MakeClip("ReloadStart", kStartClip, false);
        loadClip = MakeClip("ReloadLoad", loadingClip, true);
        finishClip = MakeClip("ReloadFinish", kFinishClip, false);
        stagedIdle = MakeClip("ReloadIdle", 1.0f, false);
        animation.clips = {startClip, loadClip, finishClip, stagedIdle};

        auto& shellObject = world.CreateObject("ShellInHand", &gun);
        shellObject.SetTag("Shell");
        shellMesh = &shellObject.AddComponent<engine::MeshRenderer>();
        shellMesh->SetEnabled(false);

        reload = &gun.AddComponent<Reload>();
        reload->SetEnabled(false);
        reload->idle = stagedIdle;
        reload->start = startClip;
        reload->reloading = loadClip;
        reload->finished = finishClip;
        reload->reloadingAudio = loadSound;
        reload->finishedAudio = finishSound;
        reload->isRevolver = revolver;
        for (int k = 0; k < 6; ++k) {
            auto& cartridge = world.CreateObject("Cartridge" + std::to_string(k), &gun);
            cartridges.push_back(&cartridge.AddComponent<engine::MeshRenderer>());
            reload->bullets.emplace_back(&cartridge);
        }
    }

    static std::shared_ptr<engine::AnimationClip> MakeClip(std::string name, float length,
                                                           bool loop) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = std::move(name);
        clip->length = length;
        clip->loop = loop;
        return clip;
    }

    std::shared_ptr<engine::AnimationClip> startClip, loadClip, finishClip, stagedIdle;
    std::shared_ptr<engine::AudioClip> loadSound = engine::AudioClip::Silent("Loading", 0.3f);
    std::shared_ptr<engine::AudioClip> finishSound = engine::AudioClip::Silent("Finish", 0.4f);
    engine::MeshRenderer* shellMesh = nullptr;
    std::vector<engine::MeshRenderer*> cartridges;
    Reload* reload = nullptr;
};

} // namespace game::test
