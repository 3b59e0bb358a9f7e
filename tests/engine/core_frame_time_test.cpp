// Frame times the world is handed: huge ones finish (the fixed steps are capped, the rest is
// dropped, not owed), non-finite and negative ones count as no time.
#include "engine/core/world.h"
#include "engine/core/world_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

class FixedStepCounter : public WorldSystem {
public:
    int steps = 0;
    void OnFixedStep(World&, float) override { ++steps; }
};

TEST(FrameTimeTest, EveryFrameTimeFinishesWithBoundedFixedSteps) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float dt;
        int steps;      // fixed steps run in that frame (fixedDeltaTime 0.02)
        double elapsed; // unscaled time it adds
    };
    const Case cases[] = {
        {0.02f, 1, 0.02}, {0.1f, 5, 0.1}, {0.5f, 8, 0.5},  {1e30f, 8, 1e30}, {3.4e38f, 8, 3.4e38},
        {kNaN, 0, 0.0},   {kInf, 0, 0.0}, {-kInf, 0, 0.0}, {-1.0f, 0, 0.0},  {0.0f, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        World world;
        world.time().fixedDeltaTime = 0.02f;
        auto& counter = world.AddSystem<FixedStepCounter>();
        world.Step(c.dt);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_DOUBLE_EQ(world.time().unscaledTime,
                         static_cast<double>(static_cast<float>(c.elapsed)));
        // The next ordinary frame is ordinary: nothing was owed from the long one.
        counter.steps = 0;
        world.Step(0.02f);
        EXPECT_EQ(counter.steps, 1);
        EXPECT_TRUE(std::isfinite(world.time().deltaTime));
    }
}

} // namespace
} // namespace engine
