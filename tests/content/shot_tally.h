// ShotTally: counts the shots of the shipped game as the guns count them — each frame, after
// every shot of the frame, it reads the rack's current gun and its cartridges and adds what was
// spent since the last frame. Single, semi-automatic and burst shots alike; a refill or another
// gun only starts the count afresh. It lives on an object kept across scene loads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"

namespace game::test {

class ShotTally : public engine::Behaviour {
public:
    /// Shots counted so far.
    int shots() const { return shots_; }

    void LateUpdate() override {
        GunHandler* rack = GunHandler::FindQuiet(world());
        engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
        const Player* player = gun ? gun->GetComponent<Player>() : nullptr;
        const int ammo = player ? player->GetAmmo() : -1;
        if (gun == gun_.get() && ammo >= 0 && ammo < ammo_)
            shots_ += ammo_ - ammo;
        gun_ = engine::ObjectRef(gun);
        ammo_ = ammo;
    }

    /// A tally on a new object kept across scene loads.
    static ShotTally& AddTo(engine::World& world) {
        engine::SceneObject& object = world.CreateObject("ShotTally");
        world.DontDestroyOnLoad(&object);
        return object.AddComponent<ShotTally>();
    }

private:
    engine::ObjectRef gun_;
    int ammo_ = -1;
    int shots_ = 0;
};

} // namespace game::test
