// RangeTarget: the range's scoring target, on the board "Target" beside its collider. It scores
// each projectile that reaches the range (a hole on the paper by its ring, one on the board off
// the rings or off the paper 0, one that misses the board a miss), keeps the card, remembers
// the holes it made so the "clear target" control can take them down, and tells the HUD's card
// view (the object "ScoreCard" on the HUD) after each change by calling its "OnCardChanged".
// Nothing runs per frame: all of it happens when a shot lands or the target is cleared.
//
// Sections: settings; scoring; the card and the last shot; clearing; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "game/weapons/score_card.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class SceneObject;
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// The last shot as the HUD shows it: a shotgun's pellets of one shot are added together.
struct LastShot {
    /// Projectiles counted in it (pellets of one shot land in one frame).
    int projectiles = 0;
    /// Of them, on the board.
    int onBoard = 0;
    /// Their points together, and the Xs among them.
    int points = 0;
    int xs = 0;
    /// The frame they landed in.
    std::int64_t frame = -1;
};

/// The range's scoring target.
class RangeTarget : public engine::Component {
public:
    // --- settings ---
    /// The paper quad (a Quad mesh spanning the paper texture edge to edge).
    engine::ObjectRef paper;

    /// The board's object name in the range scene.
    static constexpr std::string_view kTargetName = "Target";
    /// The HUD object whose components hear "OnCardChanged".
    static constexpr std::string_view kViewName = "ScoreCard";
    /// Holes remembered for clearing; holes fade on their own long before this many are made.
    static constexpr int kTrackedHoles = 256;

    /// The range's target in `world` (the active "Target" with a RangeTarget), or null: a scene
    /// without a range scores nothing.
    static RangeTarget* Find(engine::World& world);

    /// True when `projectile` (may be null) scores itself where it bursts (a grenade's
    /// ScoredBurst), which is handed `muzzle`; the gun then leaves its aiming ray unscored.
    static bool ScoredAtBurst(engine::SceneObject* projectile, const glm::vec3& muzzle);

    // --- scoring ---
    /// What a projectile from `muzzle` scores that stopped at `point` on `hit` (null: it hit
    /// nothing). Pure: the card is not touched.
    ScoredShot Score(const glm::vec3& point, const engine::SceneObject* hit,
                     const glm::vec3& muzzle) const;
    /// Counts `shot` on the card; `hole` (may be null) is the mark it left, taken down by
    /// ClearTarget.
    void Record(const ScoredShot& shot, engine::SceneObject* hole);
    /// Score() then Record(): the one call a gun makes per projectile.
    void Land(const glm::vec3& point, const engine::SceneObject* hit, const glm::vec3& muzzle,
              engine::SceneObject* hole);

    // --- the card and the last shot ---
    const ScoreCard& card() const { return card_; }
    const LastShot& lastShot() const { return last_; }
    /// Bumped by every change of the card, so a view can tell it is behind.
    std::uint32_t revision() const { return revision_; }

    // --- clearing ---
    /// The "clear target" control: takes the holes down and starts a new card.
    void ClearTarget();

    /// Registers RangeTarget and the grenade's ScoredBurst.
    static void Register(engine::TypeRegistry& registry);

private:
    // True when `hit` is the board or one of its parts.
    bool IsBoard(const engine::SceneObject* hit) const;
    void Changed();

    ScoreCard card_;
    LastShot last_;
    std::uint32_t revision_ = 0;
    std::array<engine::ObjectRef, kTrackedHoles> holes_{};
    int nextHole_ = 0;
    mutable engine::ReportOnce reported_; // scoring is const; its one report is not state
};

} // namespace game
