// The stand that turns behind the menus, at every screen shape: the gun on it, in every pose of
// its turn, and the stand's top stay clear of the main menu's buttons.
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/weapons/gun_handler.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

// Some air between a button's edge and the gun: the eye reads a touching gun as behind it.
constexpr float kClearance = 12.0f; // pixels

// Projects the drawn vertices of the gun and the stand's top to the screen, takes one box around
// both, and compares it with the rectangle of each button on the main menu. AddScreenBounds and
// Walk both recurse through the scene tree and stop at an object that is switched off, so its
// children are left out too.
class MenuStandTest : public GameFixture {
protected:
    // Grows `bounds` by the screen points of every drawn mesh of `o` and its children.
    void AddScreenBounds(const SceneObject& o, const engine::Camera& camera, glm::vec2& lo,
                         glm::vec2& hi) {
        if (!o.activeSelf())
            return;
        if (const auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->enabled()) {
            // The matrix is taken afresh on every call, so a pose set on a parent just before the
            // call is already in the points.
            const glm::mat4 model = o.transform().localToWorldMatrix();
            r->VisitMeshes(meshes_, [&](const engine::Mesh& mesh) {
                for (const engine::MeshVertex& v : mesh.vertices) {
                    // Projecting each vertex, not the corners of a mesh's box, keeps the result
                    // tight: a turned box's corners would reach past the gun and report overlaps
                    // that aren't there.
                    const glm::vec3 p =
                        camera.WorldToScreenPoint(glm::vec3(model * glm::vec4(v.position, 1.0f)));
                    lo = glm::min(lo, glm::vec2(p));
                    hi = glm::max(hi, glm::vec2(p));
                }
            });
        }
        for (int i = 0; i < o.childCount(); ++i)
            AddScreenBounds(*o.GetChild(i), camera, lo, hi);
    }
    std::vector<std::pair<std::string, Rect>> Buttons(SceneObject& panel) {
        std::vector<std::pair<std::string, Rect>> out;
        Walk(panel, out);
        return out;
    }
    void Walk(SceneObject& o, std::vector<std::pair<std::string, Rect>>& out) {
        if (!o.activeSelf())
            return;
        // Only the object's own state and the presence of a Button count here; a button that is
        // not interactable is still collected, since it is still to be kept clear.
        if (o.GetComponent<engine::Button>())
            out.emplace_back(o.name(), world().GetSystem<engine::UiSystem>()->ScreenRect(o));
        for (int i = 0; i < o.childCount(); ++i)
            Walk(*o.GetChild(i), out);
    }

    engine::MeshCache meshes_;
};

TEST_F(MenuStandTest, TheGunOnTheTurningStandIsClearOfTheMainMenusButtons) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    h().Step(2);
    SceneObject* menu = world().Find("BackCanvas")->FindDescendant("MainMenuPanel");
    ASSERT_TRUE(menu && menu->activeInHierarchy());
    SceneObject* holder = world().Find("GunHolder");
    SceneObject* top = world().Find("StandTop");
    GunHandler* rack = GunHandler::Find();
    ASSERT_TRUE(holder && top && rack);
    SceneObject* gun = rack->CurrentGun();
    ASSERT_NE(gun, nullptr);
    auto* platform = world().GetSystem<engine::PlatformServices>();
    for (const Shape& shape : kShapes) {
        world().screen() = {shape.width, shape.height};
        platform->SimulateSafeArea(shape.safeArea);
        // A frame runs with the new size and safe area before the camera and the button rectangles
        // are read.
        h().Step(1);
        const engine::Camera* camera = engine::Camera::main(world());
        ASSERT_NE(camera, nullptr);
        const auto buttons = Buttons(*menu);
        // With no buttons the loop below would check nothing and pass.
        ASSERT_FALSE(buttons.empty());
        // 24 poses, 0 to 345 degrees. No frame runs between them, so the angle set here is the one
        // measured.
        for (int yaw = 0; yaw < 360; yaw += 15) {
            holder->transform().SetLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
            // The box starts inside out, so the first point sets both corners; it is made anew for
            // each yaw and then shared by the gun and the top.
            glm::vec2 lo(std::numeric_limits<float>::max()), hi(-lo);
            AddScreenBounds(*gun, *camera, lo, hi);
            AddScreenBounds(*top, *camera, lo, hi);
            // The clearance is added on both sides, hence twice in the size: a gun from 500 to 700
            // is seen as 488 to 712.
            const Rect seen{lo.x - kClearance, lo.y - kClearance, hi.x - lo.x + 2 * kClearance,
                            hi.y - lo.y + 2 * kClearance};
            for (const auto& [name, r] : buttons) {
                // The comparisons are strict, so edges that just meet pass: with that gun, a
                // button starting at 712 is clear and one at 711 overlaps if their heights cross
                // too.
                const bool overlap = seen.x < r.x + r.width && r.x < seen.x + seen.width &&
                                     seen.y < r.y + r.height && r.y < seen.y + seen.height;
                EXPECT_FALSE(overlap)
                    << shape.name << ", the stand turned " << yaw << "°: the gun [" << lo.x << ".."
                    << hi.x << " x " << lo.y << ".." << hi.y << "] is behind " << name << " ["
                    << r.x << ".." << r.x + r.width << " x " << r.y << ".." << r.y + r.height
                    << "]";
            }
        }
    }
}

} // namespace
} // namespace game::test
