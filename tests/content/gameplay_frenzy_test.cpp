// A seeded player who presses whatever the screen offers, on the shipped GamePlay scene: taps on
// any control a finger can reach, long holds on the fire control (now and then with another
// control tapped by a second finger meanwhile), the desktop keys and drags on the stage, with
// random pauses. Minutes of it must leave no error line, keep the HUD's count
// readable and in step with the gun, and clean up the effects shots leave behind.
#include "tests/content/random_play.h"
#include "tests/content/shot_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

class GamePlayFrenzyTest : public RandomPlayTest {};

TEST_F(GamePlayFrenzyTest, RandomPlayLeavesNoErrorAndNoPileUp) {
    // Three players in a row on the same scene, each from its own seed.
    std::mt19937 pick;
    const auto chance = [&](float p) { return std::uniform_real_distribution<float>()(pick) < p; };
    const auto between = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(pick);
    };
    const char* keys[] = {"space", "r", "q", "e", "m", "escape"};
    int taps = 0, holds = 0, twoHanded = 0;
    const ShotTally& tally = ShotTally::AddTo(world());
    for (int step = 0; step < 1800; ++step) {
        if (step % 600 == 0)
            pick.seed(20261222u + static_cast<unsigned>(step));
        std::vector<engine::SceneObject*> controls = Reachable();
        // The exit dialog's Yes would end the run: a player who asked to quit is gone.
        std::erase_if(controls, [](auto* o) { return o->name() == "YesButton"; });
        // With a gun up, the fire control is what a player mostly presses.
        const bool armed = std::find(controls.begin(), controls.end(),
                                     world().Find("FireButton")) != controls.end();
        if (armed && chance(0.3f)) {
            engine::SceneObject* fire = world().Find("FireButton");
            const glm::vec2 at = h().ReferencePointOf(*fire);
            const float seconds = between(0.05f, 1.6f);
            // Now and then the other hand taps another control (a finger) mid-hold.
            engine::SceneObject* other = controls.size() > 1 && chance(0.3f)
                                             ? controls[std::uniform_int_distribution<std::size_t>(
                                                   0, controls.size() - 1)(pick)]
                                             : nullptr;
            if (other == fire)
                other = nullptr;
            story_ << step << ": hold FireButton " << seconds << " s"
                   << (other ? ", tapping " + other->name() : std::string()) << "\n";
            h().PointerDown(at.x, at.y);
            h().Advance(seconds * 0.5f);
            if (other && other->activeInHierarchy()) {
                const glm::vec2 o = h().ReferencePointOf(*other);
                h().TouchBegin(o.x, o.y);
                h().TouchEnd();
                ++twoHanded;
            }
            h().Advance(seconds * 0.5f);
            h().PointerUp(at.x, at.y);
            lockedSince_ = world().time().unscaledTime; // held till now: not locked by itself
            ++holds;
        } else if (chance(0.12f)) {
            const char* key = keys[std::uniform_int_distribution<int>(0, 5)(pick)];
            story_ << step << ": key " << key << "\n";
            h().Key(key);
        } else if (chance(0.08f)) {
            const float x = between(500.0f, 1400.0f), y = between(300.0f, 800.0f);
            story_ << step << ": drag on the stage from " << x << "," << y << "\n";
            h().TouchBegin(x, y);
            h().TouchMove(x + between(-300.0f, 300.0f), y + between(-100.0f, 100.0f));
            h().TouchEnd();
        } else if (!controls.empty()) {
            engine::SceneObject* c =
                controls[std::uniform_int_distribution<std::size_t>(0, controls.size() - 1)(pick)];
            story_ << step << ": tap " << c->name() << "\n";
            h().Click(c->name());
            ++taps;
        }
        h().Advance(between(0.02f, 0.7f));
        before_ = CurrentShown();
        h().Step();
        const std::string broken = Broken();
        ASSERT_EQ(broken, "") << "after:\n" << story_.str();
    }
    // The run reached the guns, not only the menus.
    EXPECT_GT(taps, 600);
    EXPECT_GT(holds, 60);
    EXPECT_GT(twoHanded, 10);
    EXPECT_GT(tally.shots(), 60) << story_.str();
}

} // namespace
} // namespace game::test
