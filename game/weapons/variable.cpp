/*
 * Holds the fire-mode flags and the gun description as static state, and looks up the current
 * gun's display name, a lookup that also switches cameras. Initialise() runs it once and keeps the
 * name; ResetToDefaults() arms it again. The lookup starts from GunHandler::index, not from the
 * gunIndex_ copy kept here, so writing GunIndex() changes neither name nor camera.
 */
#include "game/weapons/variable.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "game/state/ambient_world.h"
#include "game/state/dynamic_button_click.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/weapon_table.h"

namespace game {

void Variable::Initialise(engine::World& world) {
    if (initialised_)
        return;
    // Set before the lookup and kept even when that finds no row: the description is then empty
    // and is not looked up again until ResetToDefaults().
    initialised_ = true;
    gunInfo_ = GetCurrentGunName(world).value_or(std::string());
}

void Variable::SetMode(bool single, bool semi, bool burst) {
    single_ = single;
    semi_ = semi;
    burst_ = burst;
}

std::optional<std::string> Variable::GetCurrentGunName() {
    engine::World* w = AmbientWorld();
    if (w)
        return GetCurrentGunName(*w);
    const WeaponRow* row = WeaponRowForIndex(GunHandler::index);
    if (!row)
        return std::nullopt;
    engine::Log::Error("GetCurrentGunName: no current world; the camera rig stays");
    return std::string(row->displayName);
}

std::optional<std::string> Variable::GetCurrentGunName(engine::World& world) {
    engine::SceneObject* handler = world.Find("ButtonHandler");
    auto* dispatcher = handler ? handler->GetComponent<DynamicButtonClick>() : nullptr;
    const WeaponRow* row = WeaponRowForIndex(GunHandler::index);
    if (!row)
        return std::nullopt;
    // A bad index has already returned, so from here on the name is returned even if no camera can
    // be switched.
    if (!dispatcher) {
        engine::Log::Error("GetCurrentGunName: no DynamicButtonClick on an active "
                           "\"ButtonHandler\"; the camera rig stays");
        return std::string(row->displayName);
    }
    // All three are read before any is switched.
    engine::SceneObject* rig[3] = {dispatcher->CloseCamera.get(), dispatcher->MediumCamera.get(),
                                   dispatcher->FarCamera.get()};
    static constexpr const char* kRigNames[3] = {"CloseCamera", "MediumCamera", "FarCamera"};
    for (int i = 0; i < 3; ++i) {
        if (!rig[i]) {
            engine::Log::Error("GetCurrentGunName: the dispatcher's {} is not set", kRigNames[i]);
            continue;
        }
        // Relies on CameraDistance and rig sharing the order Close, Medium, Far: the minigun's Far
        // is 2, so i = 0 and 1 go inactive and i = 2 active.
        rig[i]->SetActive(static_cast<int>(row->camera) == i);
    }
    return std::string(row->displayName);
}

void Variable::RegisterStatics(engine::TypeRegistry& registry) {
    registry.Static("Variable")
        .Field("GunIndex", &gunIndex_)
        .Field("GunInfo", &gunInfo_)
        .Field("Single", &single_)
        .Field("Semi", &semi_)
        .Field("Burst", &burst_)
        .Reset(&Variable::ResetToDefaults);
}

void Variable::ResetToDefaults() {
    initialised_ = false;
    gunIndex_ = 0;
    gunInfo_.clear();
    single_ = true;
    semi_ = false;
    burst_ = false;
}

} // namespace game
