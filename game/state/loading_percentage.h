// LoadingPercentage: the loading screen's "NN %" label, read from the bar it sits beside, so it
// shows exactly what the bar shows whichever component fills it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

namespace engine {
class TypeRegistry;
class Image;
} // namespace engine

namespace game {

/// Writes the bar's fill as a whole percentage (0..100) into the Text on its object.
class LoadingPercentage : public engine::Behaviour {
public:
    /// The filled image of the loading bar.
    engine::Ref<engine::Image> bar;

    /// Every frame: rewrites the label when the whole percentage changed.
    void Update() override;

    /// The label for a fill amount: "0 %" to "100 %", rounded down, clamped.
    static int Percent(float fillAmount);

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    int shown_ = -1;
    engine::ReportOnce reported_; // a missing bar or label, until it turns up
};

} // namespace game
