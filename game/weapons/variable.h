// Variable: the current fire-mode flags, a copy of the rack index and the gun description, and
// the gun-name lookup that also switches the camera rig.
//
// The registry initialises lazily, on the first use of any member, as its initialisation
// already switches the camera rig of the loaded scene; so its fields are reached through
// accessors that run it first.
#pragma once

#include <optional>
#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

/// Static registry of the fire mode and the current gun.
class Variable {
public:
    /// Copy of the rack index written by the weapon buttons and the select action.
    static int& GunIndex();
    /// The gun description, written once at initialisation.
    static std::string& GunInfo();
    /// Exactly one of the three fire-mode flags is true.
    static bool& Single();
    static bool& Semi();
    static bool& Burst();
    /// Sets all three fire-mode flags at once.
    static void SetMode(bool single, bool semi, bool burst);

    /// The display name of the gun at the rack index, switching the camera rig to its
    /// distance; empty (nothing switched) when the index has no row.
    static std::optional<std::string> GetCurrentGunName();

    /// Shows the fields in the state dump without running the initialisation.
    static void RegisterStatics(engine::TypeRegistry& registry);
    /// Forgets the initialisation, so the next use runs it again (app start, test fixtures).
    static void ResetToDefaults();

private:
    static void EnsureInitialised();

    static inline bool initialised_ = false;
    static inline int gunIndex_ = 0;
    static inline std::string gunInfo_;
    static inline bool single_ = true;
    static inline bool semi_ = false;
    static inline bool burst_ = false;
};

} // namespace game
