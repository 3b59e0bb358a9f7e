/*
 * Turns the counts held by RangeTarget into two HUD texts: a lasting card and a brief score for
 * the last shot. OnCardChanged redraws the card, then either hides the score or shows it, starts
 * its timer and enables the component so that Update runs. Update ends the display by disabling
 * the component, and OnDisable does the actual hiding. Both texts are built in scratch_, so its
 * content lasts only until the next format call.
 */
#include "game/hud/score_card_view.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "game/state/audio_list.h"
#include "game/weapons/range_target.h"

#include <fmt/format.h>

#include <iterator>

namespace game {

// A total of 48 with two Xs reads "TOTAL 48-2X"; without Xs the suffix is left out. When there is
// no group to measure, the last line is "GROUP -".
void ScoreCardView::FormatCard(const RangeTarget& target, std::string& out) {
    const ScoreCard& card = target.card();
    out.clear();
    auto it = std::back_inserter(out);
    fmt::format_to(it, "SHOTS {}   HITS {}\nTOTAL {}", card.shots(), card.hits(), card.total());
    if (card.xs() > 0)
        fmt::format_to(it, "-{}X", card.xs());
    fmt::format_to(it, "\nMEAN {:.1f}\n", card.mean());
    // The last argument supplies the number of decimals: 2.14 MOA prints as 2.1, and 212.4 prints
    // as 212.
    if (const auto group = card.group())
        // A tenth of a minute matters in a tight group, not in a wide one: the line stays short.
        fmt::format_to(it, "GROUP {:.0f} mm {:.{}f} MOA", group->mm, group->moa,
                       group->moa < 100.0f ? 1 : 0);
    else
        fmt::format_to(it, "GROUP -");
}

void ScoreCardView::FormatLastShot(const RangeTarget& target, std::string& out) {
    const LastShot& shot = target.lastShot();
    out.clear();
    auto it = std::back_inserter(out);
    // The order of the tests matters. A shot of several projectiles comes first, so eight pellets
    // that all miss read "0  0/8" and not MISS, and a single X is caught before its points would
    // be printed.
    if (shot.projectiles > 1)
        fmt::format_to(it, "{}  {}/{}", shot.points, shot.onBoard, shot.projectiles);
    else if (shot.onBoard == 0)
        fmt::format_to(it, "MISS");
    else if (shot.xs > 0)
        fmt::format_to(it, "X");
    else
        fmt::format_to(it, "{}", shot.points);
}

void ScoreCardView::OnCardChanged() {
    const RangeTarget* target = RangeTarget::Find(world());
    if (!target)
        return;
    // The card is redrawn before the checks on the shot and on visibility, so it stays current
    // even while the HUD is hidden.
    if (engine::Text* text = cardText.get()) {
        FormatCard(*target, scratch_);
        if (text->text != scratch_)
            text->text.assign(scratch_);
    }
    const LastShot& shot = target->lastShot();
    if (shot.projectiles == 0) {
        ShowShot(false); // a cleared card
        return;
    }
    // A shot that lands behind a hidden HUD (a grenade bursting after the back control) goes
    // on the card only: its score would be stale when the HUD returns.
    if (!gameObject().activeInHierarchy()) {
        ShowShot(false);
        return;
    }
    if (engine::Text* text = shotText.get()) {
        FormatLastShot(*target, scratch_);
        text->text.assign(scratch_);
    }
    ShowShot(true);
    // Each new shot restarts the full time, even if the previous score is still showing.
    left_ = showSeconds;
    SetEnabled(true);
}

void ScoreCardView::ClearTarget() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    if (RangeTarget* target = RangeTarget::Find(world()))
        target->ClearTarget();
    else
        engine::Log::Error("ScoreCardView: no active \"{}\" with a RangeTarget to clear",
                           RangeTarget::kTargetName);
}

void ScoreCardView::Update() {
    left_ -= world().time().unscaledDeltaTime;
    if (left_ > 0.0f)
        return;
    // Disabling also hides the score, through OnDisable, so no separate ShowShot call is needed
    // here.
    SetEnabled(false);
}

void ScoreCardView::OnDisable() {
    left_ = 0.0f;
    ShowShot(false);
}

void ScoreCardView::ShowShot(bool on) {
    if (engine::Text* text = shotText.get())
        text->SetEnabled(on);
}

void ScoreCardView::Register(engine::TypeRegistry& registry) {
    registry.Component<ScoreCardView>("ScoreCardView")
        .Field("cardText", &ScoreCardView::cardText)
        .Field("shotText", &ScoreCardView::shotText)
        .Field("showSeconds", &ScoreCardView::showSeconds)
        .Method("OnCardChanged", &ScoreCardView::OnCardChanged)
        .Method("ClearTarget", &ScoreCardView::ClearTarget);
}

} // namespace game
