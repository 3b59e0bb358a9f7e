/*
 * Reports the fire mode and gun index by asking their owners at each call, and turns the index
 * into a weapon-table row that supplies the gun's name and picks the active rig camera. The name
 * lookup with a world runs through ShowCurrentGunCamera, so asking for a name also switches
 * cameras. The state kept here is the description and the flag guarding its one-time fill.
 */
#include "game/weapons/variable.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "game/state/ambient_world.h"
#include "game/state/stage_rig.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/weapon_table.h"

namespace game {

bool Variable::Single() {
    return FireModeSelector::Mode() == FireMode::Single;
}

bool Variable::Semi() {
    return FireModeSelector::Mode() == FireMode::Semi;
}

bool Variable::Burst() {
    return FireModeSelector::Mode() == FireMode::Burst;
}

int Variable::GunIndex() {
    return GunHandler::index;
}

void Variable::Initialise(engine::World& world) {
    if (initialised_)
        return;
    // Set before the lookup, so an index without a row leaves the description empty and is not
    // tried again until ResetToDefaults.
    initialised_ = true;
    gunInfo_ = GetCurrentGunName(world).value_or(std::string());
}

std::optional<std::string> Variable::GetCurrentGunName() {
    engine::World* w = AmbientWorld();
    if (w)
        return GetCurrentGunName(*w);
    const WeaponRow* row = WeaponRowForIndex(GunHandler::index);
    if (!row)
        return std::nullopt;
    // Logged only once a row is found; a bad index returns empty without a message.
    engine::Log::Error("GetCurrentGunName: no current world; the camera rig stays");
    return std::string(row->displayName);
}

std::optional<std::string> Variable::GetCurrentGunName(engine::World& world) {
    const WeaponRow* row = ShowCurrentGunCamera(world);
    if (!row)
        return std::nullopt;
    return std::string(row->displayName);
}

const WeaponRow* Variable::ShowCurrentGunCamera(engine::World& world) {
    StageRig* rig = StageRig::Find(world);
    const WeaponRow* row = WeaponRowForIndex(GunHandler::index);
    if (!row)
        return nullptr;
    if (!rig) {
        engine::Log::Error("GetCurrentGunName: no DynamicButtonClick on an active "
                           "\"ButtonHandler\"; the camera rig stays");
        return row;
    }
    // All three are read before any is switched.
    engine::SceneObject* cameras[3] = {rig->CloseCamera.get(), rig->MediumCamera.get(),
                                       rig->FarCamera.get()};
    static constexpr const char* kRigNames[3] = {"CloseCamera", "MediumCamera", "FarCamera"};
    for (int i = 0; i < 3; ++i) {
        if (!cameras[i]) {
            engine::Log::Error("GetCurrentGunName: the dispatcher's {} is not set", kRigNames[i]);
            continue;
        }
        // The enum's order must match the array's: the minigun's row has Far, which is 2, so
        // cameras[2] turns on and 0 and 1 turn off.
        cameras[i]->SetActive(static_cast<int>(row->camera) == i);
    }
    return row;
}

void Variable::RegisterStatics(engine::TypeRegistry& registry) {
    registry.Static("Variable")
        .View("GunIndex", &Variable::GunIndex)
        .Field("GunInfo", &gunInfo_)
        .View("Single", &Variable::Single)
        .View("Semi", &Variable::Semi)
        .View("Burst", &Variable::Burst)
        .Reset(&Variable::ResetToDefaults);
}

void Variable::ResetToDefaults() {
    initialised_ = false;
    gunInfo_.clear();
}

} // namespace game
