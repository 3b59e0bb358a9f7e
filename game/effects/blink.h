// Blink: flips the text widget on its own object on and off every `delay` seconds.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// A blinking text: hidden for one interval, shown for the next.
class Blink : public engine::Behaviour {
public:
    /// Seconds between toggles (the excess of a long frame is dropped, not carried over).
    float delay = 1.0f;

    /// Every frame: adds the scaled frame time; past `delay`, toggles and logs "Called".
    void Update() override;

    /// Seconds since the last toggle.
    float timer() const { return timer_; }

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    /// Looks the text up afresh: an enabled one logs "False" and goes off, else on and "True".
    void Toggle();

    float timer_ = 0.0f;
};

} // namespace game
