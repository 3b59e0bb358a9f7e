// HandedLayout: the HUD for either hand. With "Left-handed" on (GameStatus.LeftHanded) the
// controls listed in `mirrored` swap sides across the screen (fire, mode and reload to the
// left; joystick and rotate to the right) and everything else stays; the pairs in `keepOrder`
// keep their order after the swap, so the rotate-left control stays left of rotate-right. The
// layout is put right each time the HUD is shown and when the setting changes while it shows;
// nothing runs per frame.
//
// Sections: settings; applying; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {
class RectTransform;
class TypeRegistry;
} // namespace engine

namespace game {

/// Put it on "HudPanel".
class HandedLayout : public engine::Component {
public:
    // --- settings ---
    /// Controls that move to the other side for the left hand.
    std::vector<engine::ObjectRef> mirrored;
    /// Pairs (left one, then right one) of mirrored controls that keep their order.
    std::vector<engine::ObjectRef> keepOrder;

    // --- applying ---
    /// The HUD is shown: lays it out for the current hand.
    void OnEnable() override;
    /// Lays the HUD out for GameStatus.LeftHanded (the right-handed layout is the scene's own).
    void Apply();
    /// The hand the layout was last put in.
    bool leftHanded() const { return appliedLeft_; }

    static void Register(engine::TypeRegistry& registry);

private:
    struct Place {
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
    };
    static Place Read(const engine::RectTransform& rect);
    static void Write(engine::RectTransform& rect, const Place& place);
    static Place Mirror(const Place& place);
    // The scene's own places of the mirrored controls, read once.
    void Capture();

    std::vector<Place> original_;
    bool captured_ = false;
    bool appliedLeft_ = false;
    engine::ReportOnce reported_;
};

} // namespace game
