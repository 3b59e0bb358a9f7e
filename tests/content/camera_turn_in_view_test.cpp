// The joystick's turn of the view keeps the gun and the board on screen in the shipped "GamePlay"
// scene: for every gun at its camera distance and every screen shape, the stick is walked along
// the limits through the axes the game reads, and on every frame of the walk the gun's body and
// muzzle, the board's centre and the four corners of its paper stay inside the safe area. The
// stick turns the stand too: each corner is held for a full turn of it, so the muzzle is seen
// there at every angle of the stand.
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace game::test {
namespace {

using engine::SceneObject;

// A walk along the limits: "Vertical" to one of its limits, then the four corners in turn, each
// held past the corner for a full turn of the stand. A diagonal hold runs along the edge it has
// reached, so from the first limit on every frame of the walk is at one.
struct Hold {
    const char* name;
    float vertical, horizontal;
};
constexpr Hold kWalk[] = {
    {"Vertical +1 (to the limit)", 1.0f, 0.0f},  {"Vertical +1, Horizontal +1", 1.0f, 1.0f},
    {"Vertical -1, Horizontal +1", -1.0f, 1.0f}, {"Vertical -1, Horizontal -1", -1.0f, -1.0f},
    {"Vertical +1, Horizontal -1", 1.0f, -1.0f}, {"Vertical +1, Horizontal +1 (again)", 1.0f, 1.0f},
};

// Long enough at 50°/s to cross the whole range from the opposite limit.
constexpr float kReachSeconds = 1.5f;
// One turn of the stand at full deflection.
constexpr float kStandTurnSeconds = 360.0f / Player::kJoystickTurnSpeed;

constexpr const char* kRigCamera[] = {"CloseCamera", "MediumCamera", "FarCamera"};

class CameraTurnInViewTest : public GameFixture {
protected:
    // What must stay on screen, in world space now.
    struct Mark {
        const char* what;
        glm::vec3 at;
    };
    using Marks = std::array<Mark, 7>;

    static Marks MarksNow(const engine::BoxCollider& pick, const SceneObject& muzzle,
                          const SceneObject& target, const SceneObject& paper) {
        const engine::Transform& sheet = paper.transform();
        return {{
            {"the gun's body", pick.transform().TransformPoint(pick.center())},
            {"the gun's muzzle", muzzle.transform().position()},
            {"the board's centre", target.transform().position()},
            {"the paper's lower left corner", sheet.TransformPoint({-0.5f, -0.5f, 0.0f})},
            {"the paper's lower right corner", sheet.TransformPoint({0.5f, -0.5f, 0.0f})},
            {"the paper's upper left corner", sheet.TransformPoint({-0.5f, 0.5f, 0.0f})},
            {"the paper's upper right corner", sheet.TransformPoint({0.5f, 0.5f, 0.0f})},
        }};
    }

    // True when every mark is in front of the camera and inside the safe area of `shape`.
    ::testing::AssertionResult OnScreen(const engine::Camera& camera, const Marks& marks,
                                        const Shape& shape) {
        world().screen() = {shape.width, shape.height};
        world().GetSystem<engine::PlatformServices>()->SimulateSafeArea(shape.safeArea);
        const engine::Rect safe = world().GetSystem<engine::UiSystem>()->SafeRect();
        for (const Mark& mark : marks) {
            const glm::vec3 s = camera.WorldToScreenPoint(mark.at);
            if (s.z <= 0.0f || !safe.Contains({s.x, s.y}))
                return ::testing::AssertionFailure()
                       << mark.what << " at (" << s.x << ", " << s.y << ", depth " << s.z
                       << ") is off the safe area of " << shape.name;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CameraTurnInViewTest, AtEveryJoystickLimitTheGunAndTheBoardStayOnScreen) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    h().Step(2);
    for (const char* control : {"WeaponaryButton", "HeavyCategoryButton", "Weapon1"}) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    SceneObject* target = world().Find("Target");
    ASSERT_NE(target, nullptr);
    SceneObject* paper = target->FindDescendant("Paper");
    ASSERT_NE(paper, nullptr);
    GunHandler* rack = GunHandler::Find();
    ASSERT_NE(rack, nullptr);
    h().SetDt(1.0f / 30.0f);
    std::optional<glm::quat> rest[3]; // each rig camera's pose before its first walk
    for (int gun = 0; gun < 17; ++gun) {
        rack->ShowGun(gun);
        Variable::GetCurrentGunName();
        h().Step();
        SceneObject* shown = rack->CurrentGunQuiet();
        ASSERT_NE(shown, nullptr);
        const auto* pick = shown->GetComponent<engine::BoxCollider>(); // the gun's pick volume
        ASSERT_NE(pick, nullptr);
        SceneObject* muzzle = shown->FindTaggedInSelfOrDescendants("FiringPosition");
        ASSERT_NE(muzzle, nullptr);
        engine::Camera* camera = engine::Camera::main(world());
        ASSERT_NE(camera, nullptr);
        const auto distance = static_cast<int>(WeaponRowForIndex(gun)->camera);
        ASSERT_EQ(camera->gameObject().name(), kRigCamera[distance]) << "rack index " << gun;
        if (!rest[distance])
            rest[distance] = camera->transform().rotation();
        EXPECT_NEAR(std::abs(glm::dot(camera->transform().rotation(), *rest[distance])), 1.0f,
                    1e-6f)
            << "rack index " << gun << ": a new gun's view starts at rest";
        for (const Hold& hold : kWalk) {
            SCOPED_TRACE(std::string(kRigCamera[distance]) + ", rack index " + std::to_string(gun) +
                         ", hold " + hold.name);
            ASSERT_TRUE(h().Axis("Vertical", hold.vertical));
            ASSERT_TRUE(h().Axis("Horizontal", hold.horizontal));
            const float seconds =
                kReachSeconds + (hold.horizontal != 0.0f ? kStandTurnSeconds : 0.0f);
            const int frames = static_cast<int>(std::ceil(seconds / h().dt()));
            const glm::quat before = camera->transform().rotation();
            bool failed = false;
            for (int f = 0; f < frames && !failed; ++f) {
                h().Step();
                ASSERT_EQ(engine::Camera::main(world()), camera);
                const Marks marks = MarksNow(*pick, *muzzle, *target, *paper);
                for (const Shape& shape : kShapes) {
                    const auto r = OnScreen(*camera, marks, shape);
                    if (!r) {
                        ADD_FAILURE() << r.message() << ", " << f + 1 << " frames into the hold";
                        failed = true;
                        break;
                    }
                }
            }
            // The stick is live: every hold of the walk moves the view.
            const float turned =
                glm::degrees(glm::angle(glm::inverse(before) * camera->transform().rotation()));
            EXPECT_GT(turned, 0.5f) << "the view did not turn";
        }
        // The player lets go before choosing the next gun.
        ASSERT_TRUE(h().Axis("Vertical", 0.0f));
        ASSERT_TRUE(h().Axis("Horizontal", 0.0f));
        h().Step();
    }
}

} // namespace
} // namespace game::test
