// QFX_prefabGenerator: spawns a burst of random templates spread over a time span and a box
// around itself (fireworks, debris showers).
#pragma once

#include "engine/core/component.h"
#include "engine/core/report_once.h"
#include "engine/reflect/field_types.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

/// Spawns `thisManyTimes` + 1 objects, at most one per frame, about
/// `overThisTime` / `thisManyTimes` seconds apart; then stays idle.
class QFX_prefabGenerator : public engine::Behaviour {
public:
    /// The templates to choose from (uniformly).
    std::vector<engine::TemplateRef> createThis;
    /// Spawn count parameter (0 or less counts as 1); spawns made = this + 1.
    int thisManyTimes = 3;
    /// Seconds that, divided by `thisManyTimes`, give the spawn interval.
    float overThisTime = 1.0f;
    /// Size of the spawn box along the new object's own x, y, z axes (world units).
    float xWidth = 0.0f;
    float yWidth = 0.0f;
    float zWidth = 0.0f;
    /// Half-ranges of the random turn about x, y, z (degrees).
    float xRotMax = 0.0f;
    float yRotMax = 180.0f;
    float zRotMax = 0.0f;

    /// Fixes the count and computes the interval; called once on the first frame.
    void Start() override;
    /// Gathers frame time and makes at most one spawn; called every frame.
    void Update() override;

    /// Spawns made so far.
    int effectCounter() const { return effectCounter_; }
    /// Spawn interval in seconds (valid after the first frame).
    float trigger() const { return trigger_; }
    /// Time gathered towards the next spawn, seconds.
    float timeCounter() const { return timeCounter_; }

    /// Registers the type and its settings.
    static void Register(engine::TypeRegistry& r);

private:
    int rndNr_ = 0;
    float xCur_ = 0.0f, yCur_ = 0.0f, zCur_ = 0.0f;
    float xRotCur_ = 0.0f, yRotCur_ = 0.0f, zRotCur_ = 0.0f;
    float timeCounter_ = 0.0f;
    int effectCounter_ = 0;
    float trigger_ = 0.0f;
    engine::ReportOnce reported_; // a content problem is logged once per generator
};

} // namespace game
