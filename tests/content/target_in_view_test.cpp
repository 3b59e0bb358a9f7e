// The target board in view for every gun of the shipped "GamePlay" scene, at every camera
// distance and screen shape, for either hand: where the gun's line of fire meets the board (where
// its holes go) is on screen, clear of every HUD control, and so is the board's centre; no HUD
// control covers any part of the board's paper, and neither does the score card.
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "game/menus/left_handed_switch.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/variable.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

// A hole is a few centimetres across; keep its neighbourhood clear of controls too.
constexpr float kClearance = 24.0f; // pixels
// The paper's edge may come near a control, but a sliver of air shows between them.
constexpr float kPaperClearance = 4.0f; // pixels

struct Control {
    std::string name;
    Rect rect;
};

// True when the convex quadrilateral `quad` and `r` share no point: some axis (the rectangle's
// two, or a normal of one of the quadrilateral's edges) separates them.
bool Apart(const std::array<glm::vec2, 4>& quad, const Rect& r) {
    const std::array<glm::vec2, 4> box = {r.min(), glm::vec2(r.x + r.width, r.y), r.max(),
                                          glm::vec2(r.x, r.y + r.height)};
    std::vector<glm::vec2> axes = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const glm::vec2 e = quad[(i + 1) % quad.size()] - quad[i];
        axes.push_back({-e.y, e.x});
    }
    for (const glm::vec2 axis : axes) {
        float q0 = 1e30f, q1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
        for (const glm::vec2 p : quad)
            q0 = std::min(q0, glm::dot(p, axis)), q1 = std::max(q1, glm::dot(p, axis));
        for (const glm::vec2 p : box)
            b0 = std::min(b0, glm::dot(p, axis)), b1 = std::max(b1, glm::dot(p, axis));
        if (q1 < b0 || b1 < q0)
            return true;
    }
    return false;
}

class TargetInViewTest : public GameFixture {
protected:
    // The HUD's interactive controls shown now, with their screen rectangles.
    std::vector<Control> HudControls(SceneObject& hud) {
        std::vector<Control> out;
        Walk(hud, out);
        return out;
    }
    void Walk(SceneObject& o, std::vector<Control>& out) {
        if (!o.activeSelf())
            return;
        if (o.GetComponent<engine::Button>() || o.GetComponent<engine::Joystick>())
            out.push_back({o.name(), world().GetSystem<engine::UiSystem>()->ScreenRect(o)});
        for (int i = 0; i < o.childCount(); ++i)
            Walk(*o.GetChild(i), out);
    }
    // True when the point is on screen inside the safe area and at least kClearance from every
    // control.
    ::testing::AssertionResult Clear(glm::vec3 screenPoint, const std::vector<Control>& controls) {
        const Rect safe = world().GetSystem<engine::UiSystem>()->SafeRect();
        const glm::vec2 p(screenPoint.x, screenPoint.y);
        if (screenPoint.z <= 0.0f || !safe.Contains(p))
            return ::testing::AssertionFailure()
                   << "at (" << p.x << ", " << p.y << ") is off the screen or its safe area";
        for (const auto& [name, r] : controls) {
            const Rect grown{r.x - kClearance, r.y - kClearance, r.width + 2 * kClearance,
                             r.height + 2 * kClearance};
            if (grown.Contains(p))
                return ::testing::AssertionFailure()
                       << "at (" << p.x << ", " << p.y << ") is under " << name << " at [" << r.x
                       << ", " << r.y << ", " << r.width << "x" << r.height << "]";
        }
        return ::testing::AssertionSuccess();
    }
    // True when the paper (a unit quad in its own space) is in front of the camera and no
    // control, grown by kPaperClearance, reaches any part of it: a corner, an edge or the middle.
    ::testing::AssertionResult PaperClear(const engine::Camera& camera, const SceneObject& paper,
                                          const std::vector<Control>& controls) {
        std::array<glm::vec2, 4> quad;
        const glm::vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (std::size_t i = 0; i < quad.size(); ++i) {
            const glm::vec3 s = camera.WorldToScreenPoint(
                paper.transform().TransformPoint(glm::vec3(corners[i], 0.0f)));
            if (s.z <= 0.0f)
                return ::testing::AssertionFailure() << "a corner is behind the camera";
            quad[i] = glm::vec2(s.x, s.y);
        }
        std::string covering;
        for (const auto& [name, r] : controls) {
            const Rect grown{r.x - kPaperClearance, r.y - kPaperClearance,
                             r.width + 2 * kPaperClearance, r.height + 2 * kPaperClearance};
            if (!Apart(quad, grown))
                covering += " " + name + " [" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                            ", " + std::to_string(r.width) + "x" + std::to_string(r.height) + "]";
        }
        if (!covering.empty()) {
            auto failure = ::testing::AssertionFailure() << "the paper, corners";
            for (const glm::vec2 c : quad)
                failure << " (" << c.x << ", " << c.y << ")";
            return failure << " seen by " << camera.gameObject().name() << ", is under" << covering;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TargetInViewTest, EveryGunsHolesAndTheBoardsPaperAreInViewAndClearOfTheHud) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    h().Step(2);
    auto* platform = world().GetSystem<engine::PlatformServices>();
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    SceneObject* target = world().Find("Target");
    ASSERT_NE(target, nullptr);
    SceneObject* paper = target->FindDescendant("Paper");
    ASSERT_NE(paper, nullptr);
    // Open the HUD the way a weapon button does, then try every gun at every shape.
    for (const char* control : {"WeaponaryButton", "HeavyCategoryButton", "Weapon1"}) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    SceneObject* hud = world().Find("Canvas")->FindDescendant("HudPanel");
    ASSERT_TRUE(hud && hud->activeInHierarchy());
    GunHandler* rack = GunHandler::Find();
    ASSERT_NE(rack, nullptr);
    // Both hands' layouts: the "Left-handed" setting as its control sets it, the HUD shown
    // again to take it (in the same frame, so both are seen with the same screen furniture).
    auto* hand = h().Find("BackCanvas/SettingPanel")->GetComponent<LeftHandedSwitch>();
    ASSERT_NE(hand, nullptr);
    for (const Shape& shape : kShapes) {
        world().screen() = {shape.width, shape.height};
        platform->SimulateSafeArea(shape.safeArea);
        for (int gun = 0; gun < 17; ++gun) {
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
            for (const bool left : {false, true}) {
                SCOPED_TRACE(std::string(shape.name) + ", rack index " + std::to_string(gun) +
                             (left ? ", left-handed" : ", right-handed"));
                if (GameStatus::LeftHanded != left) {
                    hand->Toggle();
                    hud->SetActive(false);
                    hud->SetActive(true);
                }
                EXPECT_EQ(&hit.transform->gameObject(), target)
                    << "the line of fire meets the board";
                std::vector<Control> controls = HudControls(*hud);
                // The score card and the last shot's score must not hide the board either.
                for (const char* part : {"ScoreCard/Panel", "ShotScore"})
                    if (SceneObject* o = hud->FindDescendant(part))
                        controls.push_back(
                            {part, world().GetSystem<engine::UiSystem>()->ScreenRect(*o)});
                EXPECT_TRUE(Clear(camera->WorldToScreenPoint(hit.point), controls)) << "the holes";
                EXPECT_TRUE(
                    Clear(camera->WorldToScreenPoint(target->transform().position()), controls))
                    << "the board's centre";
                EXPECT_TRUE(PaperClear(*camera, *paper, controls)) << "the board's paper";
            }
        }
    }
}

} // namespace
} // namespace game::test
