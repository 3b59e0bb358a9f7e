// A shot's spread cone and pellets: each shot casts `pellets` rays inside a cone of `spread`
// degrees about the firing point's forward, drawn from the seeded generator; a hundred seeded
// shots make a believable group (inside the cone, spread over it, none on top of another) and
// the same seed makes the same group.
#include "engine/core/world.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "tests/game/player_scene.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace game::test {
namespace {

class PlayerSpreadTest : public PlayerFixture {
protected:
    // A fresh semi-automatic gun facing a plain board 10 m ahead, generator seeded the same way
    // each time so two calls give the same group.
    void Arm(float spread, int pellets) {
        Rebuild({GunSpec{.chamber = 100, .semi = true}});
        camera->SetTag("Untagged");
        FireModeSelector::SetMode(FireMode::Semi);
        player().spread = spread;
        player().pellets = pellets;
        world().random().Seed(1234);
    }

    // Fires `shots` shots and returns every new hole's angle off the muzzle's axis (degrees)
    // and position, after checking each shot left `pellets` holes.
    void Fire(int shots, int pellets, std::vector<float>& angles, std::vector<glm::vec3>& at) {
        engine::SceneObject* muzzle = world().FindWithTag("FiringPosition");
        ASSERT_NE(muzzle, nullptr);
        const glm::vec3 from = muzzle->transform().position();
        const glm::vec3 axis = muzzle->transform().forward();
        std::set<const engine::SceneObject*> seen;
        for (const auto& r : world().roots())
            seen.insert(r.get());
        for (int shot = 0; shot < shots; ++shot) {
            const int before = Roots("BulletHole");
            player().Fire();
            ASSERT_EQ(Roots("BulletHole") - before, pellets) << "shot " << shot;
            for (const auto& r : world().roots()) {
                if (r->name() != "BulletHole" || !seen.insert(r.get()).second)
                    continue;
                const glm::vec3 d = glm::normalize(r->transform().position() - from);
                angles.push_back(
                    glm::degrees(std::acos(std::clamp(glm::dot(d, axis), -1.0f, 1.0f))));
                at.push_back(r->transform().position());
            }
        }
    }
};

TEST_F(PlayerSpreadTest, PelletsAndTheConeOverAHundredSeededShots) {
    struct Case {
        const char* name;
        float spread;
        int pellets;
    };
    const Case cases[] = {{"straight", 0.0f, 1}, {"rifle", 1.0f, 1}, {"shotgun", 4.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(c.spread, c.pellets);
        std::vector<float> angles;
        std::vector<glm::vec3> at;
        Fire(100, c.pellets, angles, at);
        ASSERT_EQ(angles.size(), static_cast<std::size_t>(100 * c.pellets));
        float sum = 0.0f, most = 0.0f;
        for (float a : angles) {
            sum += a;
            most = std::max(most, a);
        }
        const float mean = sum / static_cast<float>(angles.size());
        EXPECT_LE(most, c.spread + 0.01f) << "every hole inside the cone";
        if (c.spread == 0.0f) {
            EXPECT_LT(most, 0.01f) << "no spread: every hole on the axis";
            continue;
        }
        // Uniform over the cone's cap the mean angle is two thirds of the half-angle.
        EXPECT_NEAR(mean, c.spread * 2.0f / 3.0f, c.spread * 0.12f) << "spread over the cone";
        std::set<std::tuple<float, float, float>> distinct;
        for (const glm::vec3& p : at)
            distinct.insert({p.x, p.y, p.z});
        EXPECT_EQ(distinct.size(), at.size()) << "no two holes in one place";

        // The same seed gives the same group.
        Arm(c.spread, c.pellets);
        std::vector<float> again;
        std::vector<glm::vec3> atAgain;
        Fire(10, c.pellets, again, atAgain);
        for (std::size_t i = 0; i < atAgain.size(); ++i)
            EXPECT_EQ(atAgain[i], at[i]) << "hole " << i;
    }
}

} // namespace
} // namespace game::test
