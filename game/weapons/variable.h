// Variable: the current fire-mode flags (the registry's view of the selector's FireMode), a
// copy of the rack index and the gun description, and the gun-name lookup that also switches
// the camera rig.
//
// Reads and writes have no side effects. The registry's one-time start, Initialise(), fills the
// gun description through GetCurrentGunName and so switches the camera rig; the first gun
// selection runs it (the registry's first use in the game).
#pragma once

#include <optional>
#include <string>

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// Static registry of the fire mode and the current gun.
class Variable {
public:
    /// Copy of the rack index written by the weapon buttons and the select action.
    static int& GunIndex() { return gunIndex_; }
    /// The gun description, written once at initialisation.
    static std::string& GunInfo() { return gunInfo_; }
    /// Exactly one of the three fire-mode flags is true.
    static bool& Single() { return single_; }
    static bool& Semi() { return semi_; }
    static bool& Burst() { return burst_; }
    /// Sets all three fire-mode flags at once.
    static void SetMode(bool single, bool semi, bool burst);

    /// The display name of the gun at the rack index, switching the camera rig of the
    /// dispatcher on "ButtonHandler" to its distance; empty (nothing switched) when the index
    /// has no row. The form without a world acts on the ambient one (docs/glossary.md).
    static std::optional<std::string> GetCurrentGunName(engine::World& world);
    static std::optional<std::string> GetCurrentGunName();

    /// Once per run (again after ResetToDefaults): `GunInfo` = GetCurrentGunName(), which
    /// switches the camera rig to the rack's gun. The other fields start at their declared
    /// values, so writes made before it stand.
    static void Initialise(engine::World& world);
    /// True once Initialise() ran.
    static bool initialised() { return initialised_; }

    /// Shows the fields in the state dump.
    static void RegisterStatics(engine::TypeRegistry& registry);
    /// Puts every field back and forgets the initialisation (app start, test fixtures).
    static void ResetToDefaults();

private:
    static inline bool initialised_ = false;
    static inline int gunIndex_ = 0;
    static inline std::string gunInfo_;
    static inline bool single_ = true;
    static inline bool semi_ = false;
    static inline bool burst_ = false;
};

} // namespace game
