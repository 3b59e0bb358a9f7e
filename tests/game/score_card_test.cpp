// The range's card: the group's extreme spread and its angle for known holes, the card's and the
// last shot's text for known shots, and a grenade that bursts nowhere counted as a miss.
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/hud/score_card_view.h"
#include "game/weapons/range_target.h"
#include "game/weapons/score_card.h"
#include "game/weapons/scored_burst.h"
#include "tests/game/game_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

ScoredShot Hole(int value, glm::vec2 mm, float distanceM = 100.0f, bool x = false) {
    return ScoredShot{true, RingScore{value, x}, mm, distanceM};
}
const ScoredShot kMiss{};

// Minutes of angle of `mm` at `m` metres, from the definition (1/60 degree).
float Moa(float mm, float m) {
    return 2.0f * std::atan(mm / 2000.0f / m) * 180.0f / 3.14159265f * 60.0f;
}

TEST(ScoreCardGroupTest, TheGroupIsTheExtremeSpreadOfTheLastFiveHoles) {
    struct Case {
        const char* name;
        std::vector<ScoredShot> shots;
        float mm;     // expected extreme spread; < 0: no group yet
        float metres; // the distance the angle is taken at
    };
    const std::vector<Case> cases = {
        {"no hole", {}, -1.0f, 0.0f},
        {"one hole", {Hole(9, {3, 4})}, -1.0f, 0.0f},
        {"a miss is no hole", {Hole(9, {0, 0}), kMiss}, -1.0f, 0.0f},
        {"two holes 50 mm apart", {Hole(9, {0, 0}), Hole(8, {30, 40})}, 50.0f, 100.0f},
        {"the widest pair of a five-hole group",
         {Hole(9, {0, 0}), Hole(9, {10, 0}), Hole(9, {-20, 5}), Hole(9, {0, 30}), Hole(9, {5, 5})},
         std::sqrt(20.0f * 20.0f + 25.0f * 25.0f),
         100.0f},
        {"the sixth hole drops the first",
         {Hole(1, {-500, 0}), Hole(9, {0, 0}), Hole(9, {10, 0}), Hole(9, {0, 10}),
          Hole(9, {10, 10}), Hole(9, {5, 5})},
         std::sqrt(200.0f),
         100.0f},
        {"the angle at the holes' mean distance",
         {Hole(9, {0, 0}, 2.0f), Hole(9, {0, 29.1f}, 4.0f)},
         29.1f,
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreCard card;
        for (const ScoredShot& s : c.shots)
            card.Add(s);
        const auto group = card.group();
        if (c.mm < 0.0f) {
            EXPECT_FALSE(group.has_value());
            continue;
        }
        ASSERT_TRUE(group.has_value());
        EXPECT_NEAR(group->mm, c.mm, 1e-3f);
        EXPECT_NEAR(group->moa, Moa(c.mm, c.metres), 1e-3f);
    }
    // At 100 m one minute of angle is 29.09 mm.
    ScoreCard card;
    card.Add(Hole(9, {0, 0}));
    card.Add(Hole(9, {0, 29.089f}));
    EXPECT_NEAR(card.group()->moa, 1.0f, 1e-3f);
}

class ScoreCardViewTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(h().LoadScene(R"({"scene": "Fixture", "objects": [
          {"name": "Target", "components": [{"type": "RangeTarget", "paper": "./Paper"}],
           "children": [{"name": "Paper"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "HudPanel", "components": [{"type": "RectTransform"}], "children": [
              {"name": "ScoreCard", "components": [
                 {"type": "RectTransform"},
                 {"type": "ScoreCardView", "enabled": false, "cardText": "./CardText",
                  "shotText": "./ShotScore", "showSeconds": 1.0}],
               "children": [
                 {"name": "CardText", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                 {"name": "ShotScore", "components": [{"type": "RectTransform"},
                                                      {"type": "Text", "enabled": false}]}]}]}]}
        ]})"));
        h().Step();
        range_ = h().Find("Target")->GetComponent<RangeTarget>();
        card_ = h().Find("Canvas/HudPanel/ScoreCard/CardText")->GetComponent<engine::Text>();
        shot_ = h().Find("Canvas/HudPanel/ScoreCard/ShotScore")->GetComponent<engine::Text>();
        view_ = h().Find("Canvas/HudPanel/ScoreCard")->GetComponent<ScoreCardView>();
        ASSERT_TRUE(range_ && card_ && shot_ && view_);
    }
    RangeTarget* range_ = nullptr;
    engine::Text* card_ = nullptr;
    engine::Text* shot_ = nullptr;
    ScoreCardView* view_ = nullptr;
};

// Shots as a gun lands them, a frame apart (one shot each) or in one frame (a shot's pellets).
TEST_F(ScoreCardViewTest, TheCardAndTheLastShotReadAsTheShotsLanded) {
    struct Case {
        const char* name;
        std::vector<std::vector<ScoredShot>> frames; // the projectiles landing in each frame
        const char* card;
        const char* lastShot;
    };
    const std::vector<Case> cases = {
        {"an X",
         {{Hole(10, {1, 1}, 100.0f, true)}},
         "SHOTS 1   HITS 1\nTOTAL 10-1X\nMEAN 10.0\nGROUP -",
         "X"},
        {"a miss after a seven",
         {{Hole(7, {0, 0})}, {kMiss}},
         "SHOTS 2   HITS 1\nTOTAL 7\nMEAN 3.5\nGROUP -",
         "MISS"},
        {"a hole off the rings",
         {{Hole(9, {0, 0})}, {Hole(0, {300, 0})}},
         "SHOTS 2   HITS 2\nTOTAL 9\nMEAN 4.5\nGROUP 300 mm 10.3 MOA",
         "0"},
        {"a wide group at a short range: whole minutes",
         {{Hole(9, {0, 0}, 2.0f)}, {Hole(0, {300, 0}, 2.0f)}},
         "SHOTS 2   HITS 2\nTOTAL 9\nMEAN 4.5\nGROUP 300 mm 515 MOA",
         "0"},
        {"a shot of three pellets, one off the board",
         {{Hole(5, {0, 0}), Hole(4, {0, 40}), kMiss}},
         "SHOTS 3   HITS 2\nTOTAL 9\nMEAN 3.0\nGROUP 40 mm 1.4 MOA",
         "9  2/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        range_->ClearTarget();
        for (const auto& frame : c.frames) {
            for (const ScoredShot& s : frame)
                range_->Record(s, nullptr);
            h().Step();
        }
        EXPECT_EQ(card_->text, c.card);
        EXPECT_EQ(shot_->text, c.lastShot);
        EXPECT_TRUE(shot_->enabled());
    }
    // The score goes after its time, and the view stops counting frames.
    h().Advance(1.1f);
    EXPECT_FALSE(shot_->enabled());
    EXPECT_FALSE(view_->enabled()) << "nothing runs per frame between shots";
    // A clear: an empty card, no score on show.
    range_->Record(Hole(8, {0, 0}), nullptr);
    range_->ClearTarget();
    EXPECT_EQ(card_->text, "SHOTS 0   HITS 0\nTOTAL 0\nMEAN 0.0\nGROUP -");
    EXPECT_FALSE(shot_->enabled());
}

// A hidden HUD: the card is kept up to date, but no stale score waits for its return.
TEST_F(ScoreCardViewTest, AShotBehindAHiddenHudGoesOnTheCardOnly) {
    h().Find("Canvas/HudPanel")->SetActive(false);
    range_->Record(Hole(6, {0, 0}), nullptr);
    h().Find("Canvas/HudPanel")->SetActive(true);
    h().Step();
    EXPECT_EQ(card_->text, "SHOTS 1   HITS 1\nTOTAL 6\nMEAN 6.0\nGROUP -");
    EXPECT_FALSE(shot_->enabled());
}

// A grenade that touches nothing is a miss when its flight runs out, counted once.
TEST_F(ScoreCardViewTest, AGrenadeThatBurstsNowhereIsAMiss) {
    auto& grenade = Make("Grenade").AddComponent<ScoredBurst>();
    grenade.maxFlight = 0.5f;
    h().Advance(0.4f);
    EXPECT_EQ(range_->card().shots(), 0);
    h().Advance(0.2f);
    EXPECT_TRUE(grenade.scored());
    EXPECT_EQ(range_->card().shots(), 1);
    EXPECT_EQ(range_->card().hits(), 0);
    h().Advance(1.0f);
    EXPECT_EQ(range_->card().shots(), 1);
}

} // namespace
} // namespace game::test
