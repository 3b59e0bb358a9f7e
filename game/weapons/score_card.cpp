/*
 * Tallies scored projectiles and measures the group over a ring of the last five holes, so a miss
 * raises only the shot count and leaves the group as it was.
 */
#include "game/weapons/score_card.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void ScoreCard::Add(const ScoredShot& shot) {
    ++shots_;
    if (!shot.onBoard)
        return;
    ++hits_;
    total_ += shot.score.value;
    if (shot.score.x)
        ++xs_;
    // The sixth hole overwrites slot 0; group() compares every pair, so slot order does not
    // matter.
    holes_[static_cast<std::size_t>(nextHole_)] = Hole{shot.paperMm, shot.distanceM};
    nextHole_ = (nextHole_ + 1) % kGroupHoles;
    holeCount_ = std::min(holeCount_ + 1, kGroupHoles);
}

std::optional<GroupSize> ScoreCard::group() const {
    if (holeCount_ < 2)
        return std::nullopt;
    float spread = 0.0f, distance = 0.0f;
    for (int i = 0; i < holeCount_; ++i) {
        const Hole& a = holes_[static_cast<std::size_t>(i)];
        distance += a.distanceM;
        for (int j = i + 1; j < holeCount_; ++j)
            spread = std::max(spread, glm::distance(a.mm, holes_[static_cast<std::size_t>(j)].mm));
    }
    // Spread is in millimetres and distance in metres, hence the 0.001: 29 mm at 100 m gives about
    // 1 minute.
    distance /= static_cast<float>(holeCount_);
    // The angle the spread subtends at the mean distance the holes were shot from; one minute
    // of angle is 1/60 degree.
    const float radians =
        distance > 0.0f ? 2.0f * std::atan(spread * 0.001f / (2.0f * distance)) : 0.0f;
    return GroupSize{spread, radians * (180.0f / 3.14159265f) * 60.0f};
}

} // namespace game
