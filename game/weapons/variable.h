// Variable: the registry's views of the play state that others own — the fire-mode flags (of
// FireModeSelector's mode) and the gun index (of GunHandler::index) — the gun description, and
// the gun-name lookup that also switches the camera rig.
//
// Nothing here can go out of step with its owner: the flags and the index are read from it on
// every call, and the dump shows them the same way. The registry's one-time start,
// Initialise(), fills the gun description through GetCurrentGunName and so switches the camera
// rig; the first gun selection runs it (the registry's first use in the game).
//
// Sections: views; the gun name and the camera rig; the design's never-read field; registry.
#pragma once

#include "game/weapons/fire_mode.h"

#include <optional>
#include <string>

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

struct WeaponRow;

/// Static registry of the fire mode and the current gun, as views.
class Variable {
public:
    // --- views ---
    /// Exactly one of the three fire-mode flags is true: the one of FireModeSelector::Mode().
    static bool Single();
    static bool Semi();
    static bool Burst();
    /// The rack's index (GunHandler::index).
    static int GunIndex();

    // --- the gun name and the camera rig ---
    /// Activates the rig camera of the current gun's distance (the dispatcher's CloseCamera,
    /// MediumCamera or FarCamera on "ButtonHandler") and deactivates the other two; returns the
    /// gun's row of the weapon table, or null (nothing switched) when the index has none.
    static const WeaponRow* ShowCurrentGunCamera(engine::World& world);
    /// The display name of the gun at the rack index, after ShowCurrentGunCamera(); empty
    /// (nothing switched) when the index has no row. The form without a world acts on the
    /// ambient one (docs/glossary.md).
    static std::optional<std::string> GetCurrentGunName(engine::World& world);
    static std::optional<std::string> GetCurrentGunName();

    // --- the design's never-read field ---
    /// The gun description, written once at initialisation; nothing reads it.
    static const std::string& GunInfo() { return gunInfo_; }

    // --- registry ---
    /// Once per run (again after ResetToDefaults): `GunInfo` = GetCurrentGunName(), which
    /// switches the camera rig to the rack's gun.
    static void Initialise(engine::World& world);
    /// True once Initialise() ran.
    static bool initialised() { return initialised_; }
    /// Shows the fields in the state dump.
    static void RegisterStatics(engine::TypeRegistry& registry);
    /// Forgets the initialisation and the description (app start, test fixtures).
    static void ResetToDefaults();

private:
    static inline bool initialised_ = false;
    static inline std::string gunInfo_;
};

} // namespace game
