/*
 * Finds weapon rows by button name or rack index and returns pointers into the constant table, or
 * null.
 */
#include "game/weapons/weapon_table.h"

namespace game {

const WeaponRow* FindWeaponRow(std::string_view control) {
    for (const WeaponRow& row : kWeaponTable)
        if (row.button == control)
            return &row;
    return nullptr;
}

const WeaponRow* WeaponRowForIndex(int rackIndex) {
    if (rackIndex < 0 || rackIndex >= static_cast<int>(kWeaponTable.size()))
        return nullptr;
    // Position stands in for the rackIndex field, so rows must stay in index order.
    return &kWeaponTable[static_cast<std::size_t>(rackIndex)];
}

} // namespace game
