// ScoreCardView: the range's card on the HUD ("ScoreCard") and the last shot's score, shown
// for a moment at the board's side of the screen. It draws what the board's
// RangeTarget counted, when the target tells it ("OnCardChanged"); while no score is on show it
// is disabled and costs nothing per frame.
//
// Sections: settings; the target's call and the clear control; the per-frame step while a
// score shows; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class RangeTarget;

/// Put it on the card's root; it starts disabled.
class ScoreCardView : public engine::Behaviour {
public:
    // --- settings ---
    /// The card's lines: shots and hits, total and mean, the group.
    engine::Ref<engine::Text> cardText;
    /// The last shot's score, shown for `showSeconds`.
    engine::Ref<engine::Text> shotText;
    /// How long the last shot's score stays (real seconds, whatever the time scale).
    float showSeconds = 1.6f;

    // --- the target's call and the clear control ---
    /// The card changed (a shot landed, or the target was cleared): redraws it, and shows the
    /// last shot's score when a new one landed.
    void OnCardChanged();

    /// The "clear target" control on the card: the click, then the board's ClearTarget.
    void ClearTarget();

    // --- the per-frame step while a score shows ---
    /// Counts the score's time down; hides it and disables itself at the end.
    void Update() override;
    /// Hidden with the HUD: the score on show goes (it would be stale when the HUD returns).
    void OnDisable() override;

    /// The card's text for a card (shots, hits, total with Xs, mean, group); written into
    /// `out`, which keeps its storage.
    static void FormatCard(const RangeTarget& target, std::string& out);
    /// The last shot's score as shown: "X", "10".."0", "MISS", or a shot of pellets' points
    /// with its pellets on the board of those fired ("23  3/8").
    static void FormatLastShot(const RangeTarget& target, std::string& out);

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowShot(bool on);

    float left_ = 0.0f;   // seconds the score stays
    std::string scratch_; // formatting buffer, kept between calls
};

} // namespace game
