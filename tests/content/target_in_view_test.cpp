// The target board in view for every gun of the shipped "GamePlay" scene, at every camera
// distance and screen shape: where the gun's line of fire meets the board (where its holes go) is
// on screen, clear of every HUD control, and so is the board's centre.
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/variable.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

// A hole is a few centimetres across; keep its neighbourhood clear of controls too.
constexpr float kClearance = 24.0f; // pixels

class TargetInViewTest : public GameFixture {
protected:
    // The HUD's interactive controls shown now, as screen rectangles.
    std::vector<Rect> HudControls(SceneObject& hud) {
        std::vector<Rect> out;
        Walk(hud, out);
        return out;
    }
    void Walk(SceneObject& o, std::vector<Rect>& out) {
        if (!o.activeSelf())
            return;
        if (o.GetComponent<engine::Button>() || o.GetComponent<engine::Joystick>())
            out.push_back(world().GetSystem<engine::UiSystem>()->ScreenRect(o));
        for (int i = 0; i < o.childCount(); ++i)
            Walk(*o.GetChild(i), out);
    }
    // True when the point is on screen inside the safe area and at least kClearance from every
    // control.
    ::testing::AssertionResult Clear(glm::vec3 screenPoint, const std::vector<Rect>& controls) {
        const Rect safe = world().GetSystem<engine::UiSystem>()->SafeRect();
        const glm::vec2 p(screenPoint.x, screenPoint.y);
        if (screenPoint.z <= 0.0f || !safe.Contains(p))
            return ::testing::AssertionFailure()
                   << "at (" << p.x << ", " << p.y << ") is off the screen or its safe area";
        for (const Rect& r : controls) {
            const Rect grown{r.x - kClearance, r.y - kClearance, r.width + 2 * kClearance,
                             r.height + 2 * kClearance};
            if (grown.Contains(p))
                return ::testing::AssertionFailure()
                       << "at (" << p.x << ", " << p.y << ") is under the control at [" << r.x
                       << ", " << r.y << ", " << r.width << "x" << r.height << "]";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TargetInViewTest, EveryGunsHolesAndTheBoardAreInViewAndClearOfTheHud) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    h().Step(2);
    auto* platform = world().GetSystem<engine::PlatformServices>();
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    SceneObject* target = world().Find("Target");
    ASSERT_NE(target, nullptr);
    // Open the HUD the way a weapon button does, then try every gun at every shape.
    for (const char* control : {"WeaponaryButton", "HeavyCategoryButton", "Weapon1"}) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    SceneObject* hud = world().Find("Canvas")->FindDescendant("HudPanel");
    ASSERT_TRUE(hud && hud->activeInHierarchy());
    GunHandler* rack = GunHandler::Find();
    ASSERT_NE(rack, nullptr);
    for (const Shape& shape : kShapes) {
        world().screen() = {shape.width, shape.height};
        platform->SimulateSafeArea(shape.safeArea);
        for (int gun = 0; gun < 17; ++gun) {
            SCOPED_TRACE(std::string(shape.name) + ", rack index " + std::to_string(gun));
            rack->ShowGun(gun);
            Variable::GetCurrentGunName(); // the camera distance of the gun's row
            h().Step(2);                   // physics sees the shown gun where it stands
            engine::Camera* camera = engine::Camera::main(world());
            ASSERT_NE(camera, nullptr);
            SceneObject* muzzle = world().FindWithTag("FiringPosition");
            ASSERT_NE(muzzle, nullptr);
            engine::RaycastHit hit;
            ASSERT_TRUE(physics->Raycast(muzzle->transform().position(),
                                         muzzle->transform().forward(), 1000.0f, hit));
            ASSERT_NE(hit.transform, nullptr);
            EXPECT_EQ(&hit.transform->gameObject(), target) << "the line of fire meets the board";
            const std::vector<Rect> controls = HudControls(*hud);
            EXPECT_TRUE(Clear(camera->WorldToScreenPoint(hit.point), controls)) << "the holes";
            EXPECT_TRUE(Clear(camera->WorldToScreenPoint(target->transform().position()), controls))
                << "the board's centre";
        }
    }
}

} // namespace
} // namespace game::test
