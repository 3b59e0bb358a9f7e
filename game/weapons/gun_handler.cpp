/*
 * Keeps one gun of the rack visible by switching all of them off and then one on, and resolves the
 * current gun for callers elsewhere. A selection hides the guns, moves the static index, shows the
 * gun at it and then rests the stand. A lookup goes from the world to the rack, to the gun at the
 * index and to its Player, and gives null at the first piece missing. No result is kept between
 * calls, so a lookup follows scene changes.
 */
#include "game/weapons/gun_handler.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "game/state/ambient_world.h"
#include "game/state/stage_rig.h"
#include "game/weapons/player.h"
#include "game/weapons/rotator.h"

namespace game {

namespace {

// Shared by the lookups with and without a world; it is also the line logged when there is no
// ambient world at all.
void ReportNoRack() {
    engine::Log::Error("No gun rack: no active \"Gorlin\" with a GunHandler");
}

} // namespace

GunHandler* GunHandler::FindQuiet(engine::World& world) {
    engine::SceneObject* o = world.Find("Gorlin");
    return o ? o->GetComponent<GunHandler>() : nullptr;
}

GunHandler* GunHandler::FindQuiet() {
    engine::World* w = AmbientWorld();
    return w ? FindQuiet(*w) : nullptr;
}

GunHandler* GunHandler::Find(engine::World& world) {
    GunHandler* rack = FindQuiet(world);
    if (!rack)
        ReportNoRack();
    return rack;
}

GunHandler* GunHandler::Find() {
    if (engine::World* w = AmbientWorld())
        return Find(*w);
    ReportNoRack();
    return nullptr;
}

Player* GunHandler::CurrentPlayer(engine::World& world) {
    GunHandler* rack = Find(world);
    engine::SceneObject* gun = rack ? rack->CurrentGun() : nullptr;
    // No line is logged here: Find or CurrentGun has already named the missing piece, which keeps
    // a failed lookup to one line.
    if (!gun)
        return nullptr;
    auto* player = gun->GetComponent<Player>();
    if (!player)
        engine::Log::Error("Gun \"{}\" has no Player component", gun->name());
    return player;
}

Player* GunHandler::CurrentPlayer() {
    if (engine::World* w = AmbientWorld())
        return CurrentPlayer(*w);
    ReportNoRack();
    return nullptr;
}

void GunHandler::Start() {
    // Guns may be active in any number when the scene starts, so all go off before the first is
    // shown.
    HideAll();
    Show(0);
}

void GunHandler::HideAll() {
    for (std::size_t i = 0; i < guns.size(); ++i) {
        if (engine::SceneObject* gun = guns[i].get()) {
            gun->SetActive(false);
        } else {
            // An empty slot is logged and passed over, so the guns after it are still hidden.
            engine::Log::Error("GunHandler: gun {} of the rack is empty", i);
        }
    }
}

void GunHandler::Show(int gunIndex) {
    // An empty rack refuses every index, 0 included. The size is cast to int to keep the
    // comparison signed.
    if (gunIndex < 0 || gunIndex >= static_cast<int>(guns.size())) {
        engine::Log::Error("GunHandler: no gun {} in a rack of {}", gunIndex, guns.size());
        return;
    }
    engine::SceneObject* gun = guns[static_cast<std::size_t>(gunIndex)].get();
    // Silent because each caller runs HideAll first, which has just logged the empty slot.
    if (!gun)
        return;
    // The gun shown is the active object tagged "Player" that the dispatcher's Fire() looks for;
    // a gun its author tagged otherwise keeps that tag.
    if (gun->CompareTag("Untagged"))
        gun->SetTag("Player");
    gun->SetActive(true);
}

void GunHandler::ShowGun(int gunIndex) {
    HideAll();
    // Stored before Show checks the range: with an index outside the rack no gun is shown, and
    // CurrentGun gives null until another selection.
    index = gunIndex;
    Show(index);
    RestStand();
}

void GunHandler::NextGun() {
    HideAll();
    ++index;
    // In a rack of 3, index 2 becomes 3, which is above 2, and wraps to 0. The cast comes before
    // the subtraction, so an empty rack compares with -1 and not with a huge unsigned value.
    if (index > static_cast<int>(guns.size()) - 1)
        index = 0;
    Show(index);
    RestStand();
}

void GunHandler::PreviousGun() {
    HideAll();
    --index;
    // In a rack of 3, index 0 becomes -1 and wraps to 2. An empty rack leaves -1, which Show
    // refuses.
    if (index < 0)
        index = static_cast<int>(guns.size()) - 1;
    Show(index);
    RestStand();
}

void GunHandler::RestStand() {
    // The rotate controls' and the joystick's turn of the stand belonged to the gun they were
    // given to: the next gun comes up aimed at the board, not into the camera.
    StageRig* rig = StageRig::Find(world());
    // The dispatcher, its stand and the stand's Rotator may each be absent; the gun is then shown
    // without any turn of the stand.
    engine::SceneObject* stand = rig ? rig->GunHolder.get() : nullptr;
    if (auto* turntable = stand ? stand->GetComponent<Rotator>() : nullptr)
        turntable->ReturnToStopPose();
}

engine::SceneObject* GunHandler::CurrentGun() const {
    // The negative test must precede the cast to size_t below, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(guns.size())) {
        engine::Log::Error("GunHandler: no current gun: index {} in a rack of {}", index,
                           guns.size());
        return nullptr;
    }
    engine::SceneObject* gun = guns[static_cast<std::size_t>(index)].get();
    if (!gun)
        engine::Log::Error("GunHandler: gun {} of the rack is empty", index);
    return gun;
}

engine::SceneObject* GunHandler::CurrentGunQuiet() const {
    // Null stands for both an index outside the rack and an empty slot; the caller cannot tell
    // them apart.
    if (index < 0 || index >= static_cast<int>(guns.size()))
        return nullptr;
    return guns[static_cast<std::size_t>(index)].get();
}

Player* GunHandler::ShownPlayer() const {
    engine::SceneObject* gun = CurrentGun();
    Player* player = gun ? gun->GetComponent<Player>() : nullptr;
    // Logs only when a gun was found, since CurrentGun reports its own failures.
    if (gun && !player)
        engine::Log::Error("GunHandler: gun \"{}\" has no Player to turn the stand", gun->name());
    return player;
}

void GunHandler::OnPointerDownRotateLeft() {
    if (Player* player = ShownPlayer())
        player->OnPointerDownRotateLeft();
}

void GunHandler::OnPointerUpRotateLeft() {
    if (Player* player = ShownPlayer())
        player->OnPointerUpRotateLeft();
}

void GunHandler::OnPointerDownRotateRight() {
    if (Player* player = ShownPlayer())
        player->OnPointerDownRotateRight();
}

void GunHandler::OnPointerUpRotateRight() {
    if (Player* player = ShownPlayer())
        player->OnPointerUpRotateRight();
}

void GunHandler::Register(engine::TypeRegistry& registry) {
    // Only the gun list is registered as a field; the static index belongs to no single rack.
    registry.Component<GunHandler>("GunHandler")
        .Field("guns", &GunHandler::guns)
        .Method("ShowGun", &GunHandler::ShowGun)
        .Method("NextGun", &GunHandler::NextGun)
        .Method("PreviousGun", &GunHandler::PreviousGun)
        .Method("UpdateGunInfo", &GunHandler::UpdateGunInfo)
        .Method("OnPointerDownRotateLeft", &GunHandler::OnPointerDownRotateLeft)
        .Method("OnPointerUpRotateLeft", &GunHandler::OnPointerUpRotateLeft)
        .Method("OnPointerDownRotateRight", &GunHandler::OnPointerDownRotateRight)
        .Method("OnPointerUpRotateRight", &GunHandler::OnPointerUpRotateRight);
}

} // namespace game
