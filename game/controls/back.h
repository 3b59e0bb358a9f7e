// Back: the escape key (also what a phone's back button reports) steps back one screen.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Calls GameStatus::GoBackCanvas(false) in each frame in which the escape key went down.
class Back : public engine::Behaviour {
public:
    /// Every frame: the escape key check.
    void Update() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
