// Back: the back keys (Escape, also what a phone's back button reports, and the pad's B and
// Back) step back one screen, as the shown panel's own back control would.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// In each frame in which a back key went down (Escape, the pad's B or Back), does what the
/// shown panel's own back control does: a category panel goes back to the category list
/// (SelectWeapon::backtoCategory), every other screen through GameStatus::GoBackCanvas(false).
class Back : public engine::Behaviour {
public:
    /// Every frame: the back key check.
    void Update() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
