// MainMenu: the menu scene's component. Owns the shared ads counter and, 5 seconds after its
// first frame, creates the primary ad controller from its template.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// The main menu: the interstitial pacing counter and the delayed ad-controller creation.
class MainMenu : public engine::Behaviour {
public:
    /// The newest main menu to reach its first frame; empty before any.
    static inline engine::Ref<MainMenu> Instance;

    /// Template of the primary ad controller, set in the scene.
    engine::TemplateRef admobController;
    /// Shared pacing counter: 1 after the first frame, +1 per category choice and per gun
    /// selection; an interstitial may be requested when it is a multiple of 3.
    int AdsCounter = 0;

    /// First frame: becomes `Instance`, notes the time, schedules `delay` in 5 s, sets the
    /// counter to 1.
    void Start() override;
    /// Unscaled time of the first frame (where the interstitials' first-minute cap starts).
    double FirstFrameTime() const { return firstFrameTime_; }
    /// The scheduled call: builds the ad controller template at its own pose; an unset
    /// template logs one error and does nothing else.
    void delay();

    /// Seconds after the first frame at which the ad controller is created.
    static constexpr float kControllerDelay = 5.0f;

    static void Register(engine::TypeRegistry& registry);

private:
    double firstFrameTime_ = 0.0;
};

} // namespace game
