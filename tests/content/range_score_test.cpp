// The scored range on the shipped "GamePlay" scene: points on the board's paper score by the
// rings the paper is drawn with (a table of points on every ring's edge, in the board's own
// world), and real shots through the HUD's fire control land on the card: a rifle's holes, a
// shotgun's pellets each, the launcher's grenade where it bursts, and the "clear target"
// control taking the holes down and starting a new card.
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/range_target.h"
#include "game/weapons/target_rings.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::SceneObject;

class RangeScoreTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
        target_ = world().Find("Target");
        ASSERT_NE(target_, nullptr);
        range_ = target_->GetComponent<RangeTarget>();
        ASSERT_NE(range_, nullptr);
        paper_ = target_->FindDescendant("Paper");
        ASSERT_NE(paper_, nullptr);
    }
    // The world point on the board's front face over the paper point `px` texture pixels from
    // the paper's centre, in direction `angle` (degrees).
    glm::vec3 OnPaper(float px, float angleDeg) const {
        const float a = glm::radians(angleDeg);
        const glm::vec2 local =
            glm::vec2(std::cos(a), std::sin(a)) * (px / TargetRings::kPaperPixels);
        // The collider's face is a few millimetres in front of the paper: go there along the
        // paper's normal, as a ray's hit would be.
        const glm::vec3 onPaper = paper_->transform().TransformPoint(glm::vec3(local, 0.0f));
        const glm::vec3 out =
            glm::normalize(paper_->transform().TransformDirection(glm::vec3(0.0f, 0.0f, -1.0f)));
        return onPaper + out * 0.006f;
    }
    void Select(const std::vector<const char*>& controls) {
        for (const char* c : controls) {
            ASSERT_TRUE(h().Click(c)) << c;
            h().Advance(1.1f);
        }
    }
    std::string CardText() {
        auto* text = h().Find("Canvas/HudPanel/ScoreCard/Panel/CardText");
        auto* t = text ? text->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no card text>";
    }
    // The bullet holes standing in the world now.
    int Holes() {
        int n = 0;
        for (const auto& root : world().roots())
            if (root->name() == "BulletHole" && root->activeSelf())
                ++n;
        return n;
    }

    SceneObject* target_ = nullptr;
    SceneObject* paper_ = nullptr;
    RangeTarget* range_ = nullptr;
};

// Each ring's edge, just inside and just outside, in four directions over the paper; the line
// itself counts the higher ring. Off the rings but on the paper, beside the paper on the board,
// and off the board.
TEST_F(RangeScoreTest, PointsOnThePaperScoreTheRingTheyLieIn) {
    constexpr float e = 0.25f; // pixels either side of an edge (a quarter of a millimetre)
    struct Case {
        float px;
        RingScore expected;
    };
    std::vector<Case> cases = {
        {0.0f, {10, true}},
        {TargetRings::kXRadius - e, {10, true}},
        {TargetRings::kXRadius + e, {10, false}},
    };
    for (int k = 1; k <= TargetRings::kRings; ++k) {
        cases.push_back({TargetRings::OuterRadius(k) - e, {k, false}});
        cases.push_back({TargetRings::OuterRadius(k) + e, {k - 1, false}});
    }
    cases.push_back({240.0f, {0, false}}); // on the paper, outside ring 1
    const glm::vec3 muzzle = target_->transform().position() + glm::vec3(-3.0f, 0.0f, 0.0f);
    for (const float angle : {0.0f, 90.0f, 200.0f, 315.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE("at " + std::to_string(c.px) + " px, " + std::to_string(angle) + " deg");
            const ScoredShot shot = range_->Score(OnPaper(c.px, angle), target_, muzzle);
            EXPECT_TRUE(shot.onBoard);
            EXPECT_EQ(shot.score, c.expected)
                << "scored " << shot.score.value << (shot.score.x ? "X" : "");
        }
    // Beside the paper on the board: 0, but a hit.
    const ScoredShot beside = range_->Score(OnPaper(300.0f, 0.0f), target_, muzzle);
    EXPECT_TRUE(beside.onBoard);
    EXPECT_EQ(beside.score, RingScore{});
    // The paper's millimetres: ring 1's edge is 230 of 512 pixels of the paper's side.
    const float side =
        1000.0f * glm::distance(paper_->transform().TransformPoint(glm::vec3(0.5f, 0, 0)),
                                paper_->transform().TransformPoint(glm::vec3(-0.5f, 0, 0)));
    EXPECT_NEAR(range_->Score(OnPaper(230.0f, 0.0f), target_, muzzle).paperMm.x,
                side * 230.0f / 512.0f, 0.5f);
    // Off the board: the point hit something else, or nothing.
    SceneObject* floor = world().Find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(range_->Score(OnPaper(0.0f, 0.0f), floor, muzzle).onBoard);
    EXPECT_FALSE(range_->Score(OnPaper(0.0f, 0.0f), nullptr, muzzle).onBoard);
}

// The paper as the build drew it has its rings where the range scores them: along a diagonal
// (clear of the ring values on the axes), each ring's edge is a drawn line and the middle of
// each ring is bare paper, or bare black on the aiming disc.
TEST_F(RangeScoreTest, TheDrawnPaperHasItsRingsWhereTheyScore) {
    auto* resources = world().GetSystem<engine::Resources>();
    ASSERT_NE(resources, nullptr);
    const auto sprite = resources->Load<engine::Sprite>("Texture/TargetPaper");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->width, TargetRings::kPaperPixels);
    ASSERT_EQ(sprite->height, TargetRings::kPaperPixels);
    const float c = TargetRings::kPaperPixels * 0.5f;
    const auto dark = [&](float radius) {
        const int at = static_cast<int>(std::lround(c + radius * 0.70710678f));
        const glm::u8vec4 p = sprite->PixelAt(at, at);
        return p.r + p.g + p.b < 3 * 100;
    };
    // A line is a couple of pixels wide: one of the pixels within a pixel of the edge shows it.
    const auto lineAt = [&](float edge, bool darkLine) {
        for (const float d : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
            if (dark(edge + d) == darkLine)
                return true;
        return false;
    };
    for (int k = 1; k <= TargetRings::kRings; ++k) {
        SCOPED_TRACE("ring " + std::to_string(k));
        const float edge = TargetRings::OuterRadius(k);
        // Off the middle by a few pixels: the ten's middle is the X ring's line.
        const float inside = edge - TargetRings::kRingStep * 0.5f + 4.0f;
        const bool onBlack = inside < TargetRings::kBlackRadius;
        EXPECT_EQ(dark(inside), onBlack) << "inside the ring";
        if (std::abs(edge - TargetRings::kBlackRadius) > 1.0f) {
            EXPECT_TRUE(lineAt(edge, !onBlack)) << "on its edge: a line";
        }
    }
    EXPECT_TRUE(lineAt(TargetRings::kXRadius, false)) << "the X ring";
}

// A rifle's shots through the fire control: each hole on the card with the score of where it
// lies; the clear control takes the holes down and starts a new card.
TEST_F(RangeScoreTest, ShotsLandOnTheCardAndTheClearControlStartsANewOne) {
    Select({"WeaponaryButton", "SniperCategoryButton", "Weapon17"});
    ASSERT_EQ(range_->card().shots(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h().Click("FireButton"));
        h().Advance(2.0f);
    }
    EXPECT_EQ(range_->card().shots(), 3);
    EXPECT_EQ(range_->card().hits(), 3) << "the sniper's line of fire meets the board";
    EXPECT_EQ(Holes(), 3);
    // Each hole scores the ring under it: the card's total is the holes' own scores.
    int total = 0;
    const glm::vec3 muzzle = world().FindWithTag("FiringPosition")->transform().position();
    for (const auto& root : world().roots())
        if (root->name() == "BulletHole")
            total += range_->Score(root->transform().position(), target_, muzzle).score.value;
    EXPECT_EQ(range_->card().total(), total);
    EXPECT_EQ(range_->lastShot().projectiles, 1);
    // The last shot's score shows in the top row, then goes.
    SceneObject* shown = h().Find("Canvas/HudPanel/ShotScore");
    ASSERT_NE(shown, nullptr);
    auto* shotText = shown->GetComponent<engine::Text>();
    ASSERT_NE(shotText, nullptr);
    EXPECT_FALSE(shotText->enabled()) << "2 s after the shot it has gone";
    ASSERT_TRUE(h().Click("FireButton"));
    h().Advance(0.5f);
    EXPECT_TRUE(shotText->enabled());
    SceneObject* newest = nullptr;
    for (const auto& root : world().roots())
        if (root->name() == "BulletHole")
            newest = root.get();
    ASSERT_NE(newest, nullptr);
    const RingScore last = range_->Score(newest->transform().position(), target_, muzzle).score;
    EXPECT_EQ(shotText->text, last.x ? std::string("X") : std::to_string(last.value));
    h().Advance(1.6f);
    EXPECT_FALSE(shotText->enabled());
    EXPECT_EQ(range_->card().shots(), 4);
    ASSERT_TRUE(h().Click("ClearTargetButton"));
    h().Step(2);
    EXPECT_EQ(Holes(), 0) << "the clear control takes the holes down";
    EXPECT_EQ(range_->card().shots(), 0);
    EXPECT_FALSE(shotText->enabled());
    EXPECT_EQ(CardText(), "SHOTS 0   HITS 0\nTOTAL 0\nMEAN 0.0\nGROUP -");
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// A shotgun's pellets score each and show together as the shot's score; the launcher's grenade
// scores where it bursts, not where its aiming ray met the board.
TEST_F(RangeScoreTest, PelletsScoreEachAndAGrenadeScoresItsBurst) {
    Select({"WeaponaryButton", "ShotgunCategoryButton", "Weapon6"});
    const Player* shotgun = GunHandler::CurrentPlayer(world());
    ASSERT_NE(shotgun, nullptr);
    ASSERT_GT(shotgun->pellets, 1);
    ASSERT_TRUE(h().Click("FireButton"));
    h().Advance(0.3f);
    EXPECT_EQ(range_->card().shots(), shotgun->pellets);
    const LastShot& shot = range_->lastShot();
    EXPECT_EQ(shot.projectiles, shotgun->pellets) << "one shot's pellets land in one frame";
    EXPECT_EQ(shot.onBoard, range_->card().hits());
    EXPECT_EQ(shot.points, range_->card().total());
    auto* shotText = h().Find("Canvas/HudPanel/ShotScore")->GetComponent<engine::Text>();
    EXPECT_EQ(shotText->text, std::to_string(shot.points) + "  " + std::to_string(shot.onBoard) +
                                  "/" + std::to_string(shot.projectiles));

    ASSERT_TRUE(h().Click("ClearTargetButton"));
    h().Advance(0.3f);
    Select({"BackButton", "CategoryBackButton", "HeavyCategoryButton", "Weapon1"});
    ASSERT_TRUE(h().Click("FireButton"));
    h().Step(3); // the press, the shot: the aiming ray has met the board by now
    EXPECT_EQ(range_->card().shots(), 0) << "the grenade counts when it bursts";
    ASSERT_TRUE(h().StepUntil([&] { return range_->card().shots() > 0; }));
    EXPECT_EQ(range_->card().shots(), 1);
    EXPECT_EQ(range_->card().hits(), 1) << "the launcher's line of fire meets the board";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
