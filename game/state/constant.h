// Constant: fixed messages and the two weapon positions.
#pragma once

#include <glm/glm.hpp>

namespace game {

/// Static registry of fixed values.
class Constant {
public:
    static constexpr const char* FirstMessage = "CONGRATULATION! SURVIVAL MODE HAS BEEN UNLOCKED.";
    static constexpr const char* RegularMessage =
        "CONGRATULATION! YOU HAVE FINISHED THE WAVE MODE.";
    static constexpr const char* Failed = "Failed";
    static constexpr const char* Passed = "Passed";
    /// Where a gun stands on the selection stage (no reader).
    static inline glm::vec3 WeaponSelectionPosition{0.313f, 0.0f, 0.0f};
    /// The point the weapon stage draws a picked gun to.
    static inline glm::vec3 WeaponPlayPosition{3.3f, 0.18f, -2.0f};

    /// Puts the positions back to their declared values.
    static void ResetToDefaults() {
        WeaponSelectionPosition = {0.313f, 0.0f, 0.0f};
        WeaponPlayPosition = {3.3f, 0.18f, -2.0f};
    }
};

} // namespace game
