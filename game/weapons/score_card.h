// ScoreCard: the range's card, a plain value the target owns: shots, hits, the total with its
// Xs, and the group of the last holes (extreme spread in millimetres and in minutes of angle at
// the board's distance). Fixed storage: adding a shot never allocates.
//
// Sections: one scored shot; the card; the group.
#pragma once

#include "game/weapons/target_rings.h"

#include <glm/vec2.hpp>

#include <array>
#include <optional>

namespace game {

/// One projectile's result on the range.
struct ScoredShot {
    /// False: it missed the board (no hole on the target).
    bool onBoard = false;
    /// The ring it scored (0 off the rings, or off the paper).
    RingScore score;
    /// The hole's centre on the paper, millimetres from the paper's centre (x right, y up).
    glm::vec2 paperMm{0.0f};
    /// From the gun's muzzle to the paper's centre (metres).
    float distanceM = 0.0f;
};

/// The group's size: extreme spread in millimetres and the angle it makes at the board's
/// distance.
struct GroupSize {
    float mm = 0.0f;
    float moa = 0.0f;
};

/// The card of the shots since the target was last cleared.
class ScoreCard {
public:
    /// Holes the group is measured over.
    static constexpr int kGroupHoles = 5;

    /// Counts one projectile: a miss, or a hole with its score and place.
    void Add(const ScoredShot& shot);
    /// A new card: nothing counted.
    void Clear() { *this = ScoreCard(); }

    int shots() const { return shots_; }
    int hits() const { return hits_; }
    int total() const { return total_; }
    int xs() const { return xs_; }
    /// Points per shot fired (misses count as 0); 0 before the first shot.
    float mean() const { return shots_ > 0 ? static_cast<float>(total_) / shots_ : 0.0f; }
    /// The extreme spread of the last kGroupHoles holes (fewer while fewer were made): the
    /// largest distance between two of their centres. None before the second hole.
    std::optional<GroupSize> group() const;

private:
    struct Hole {
        glm::vec2 mm;
        float distanceM;
    };
    int shots_ = 0, hits_ = 0, total_ = 0, xs_ = 0;
    // The last holes, oldest overwritten first.
    std::array<Hole, kGroupHoles> holes_{};
    int holeCount_ = 0; // holes made, capped at kGroupHoles
    int nextHole_ = 0;
};

} // namespace game
