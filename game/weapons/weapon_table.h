// The weapon table: the seventeen weapon buttons with the rack index each selects, the gun's
// display name, its camera distance and the fire mode it starts in.
#pragma once

#include <array>
#include <string_view>

namespace game {

/// Which camera set-up of the rig suits a gun.
enum class CameraDistance { Close, Medium, Far };

/// One weapon button's row.
struct WeaponRow {
    std::string_view button;
    int rackIndex;
    std::string_view displayName;
    CameraDistance camera;
    std::string_view label;
    bool single;
    bool semi;
    bool burst;
};

/// The rows in button order; row i is "Weapon" + (i + 1) and selects rack index i.
inline constexpr std::array<WeaponRow, 17> kWeaponTable{{
    {"Weapon1", 0, "Sawed Off M79", CameraDistance::Close, "SINGLE", true, false, false},
    {"Weapon2", 1, "SRS A1", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon3", 2, "Suppressed AK 47", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon4", 3, "KG 99 Suppressed", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon5", 4, "Jack Hammer", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon6", 5, "Mossberg 500 Cruiser", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon7", 6, "Cobray Striker", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon8", 7, "500 Magnum", CameraDistance::Close, "SINGLE", true, false, false},
    {"Weapon9", 8, "Walter P22", CameraDistance::Close, "SINGLE", true, false, false},
    {"Weapon10", 9, "PDR", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon11", 10, "Gatlin Minigun", CameraDistance::Far, "SEMI", false, true, false},
    {"Weapon12", 11, "M64C", CameraDistance::Medium, "SEMI", false, true, false},
    {"Weapon13", 12, "Crossbow", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon14", 13, "Desert Eagle 9mm", CameraDistance::Close, "SINGLE", true, false, false},
    {"Weapon15", 14, "MG 42", CameraDistance::Far, "SINGLE", true, false, false},
    {"Weapon16", 15, "Sub Machine Gun", CameraDistance::Medium, "SINGLE", true, false, false},
    {"Weapon17", 16, "Wind Runner M96", CameraDistance::Far, "SINGLE", true, false, false},
}};

/// Rack index of the minigun, whose barrel spins while it fires.
inline constexpr int kMinigunIndex = 10;

/// The row of the weapon button named `control` (exact, case-sensitive), or null.
const WeaponRow* FindWeaponRow(std::string_view control);
/// The row for a rack index, or null outside 0..16.
const WeaponRow* WeaponRowForIndex(int rackIndex);

} // namespace game
