// The sniper rifles' scopes in the shipped "GamePlay" scene, through the HUD's own controls: the
// hole lands under the reticle's centre for each sniper at each screen shape (the view turned by
// the stick first), the view narrows by the rifle's magnification, the stick turns it at the
// scope's sensitivity, the scope control sits inside the safe area clear of the other controls,
// the lens's dark surround covers the screen, and leaving the HUD or the gun leaves the scope.
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/scope.h"
#include "game/weapons/scope_view.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/gameplay_scene_test.h"
#include "tests/content/screen_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

struct Sniper {
    const char* button;
    float magnification;
};
constexpr Sniper kSnipers[] = {{"Weapon2", 4.0f}, {"Weapon17", 8.0f}};

class ScopeTest : public GamePlaySceneTest {
protected:
    void Choose(const char* weapon) {
        Tap("WeaponaryButton");
        Tap("SniperCategoryButton");
        Tap(weapon);
        h().Advance(0.5f);
    }
    void SetShape(const Shape& shape) {
        world().screen() = {shape.width, shape.height};
        world().GetSystem<engine::PlatformServices>()->SimulateSafeArea(shape.safeArea);
        h().Step(2);
    }
    ScopeView& View() { return *world().Find("ScopeCanvas")->GetComponent<ScopeView>(); }
    SceneObject* Control() { return h().Find("Canvas/HudPanel/ScopeButton"); }
    bool ControlShown() {
        SceneObject* c = Control();
        return c && c->activeInHierarchy();
    }
    SceneObject* Overlay() { return h().Find("ScopeCanvas/ScopeOverlay"); }
    // The newest hole in the world, or null.
    SceneObject* NewestHole() {
        SceneObject* newest = nullptr;
        for (const auto& root : world().roots())
            if (root->name() == "BulletHole")
                newest = root.get();
        return newest;
    }
    int HoleCount() {
        int n = 0;
        for (const auto& root : world().roots())
            n += root->name() == "BulletHole" ? 1 : 0;
        return n;
    }
    // The reticle's centre as drawn: the middle of its centre dot.
    glm::vec2 DrawnReticleCentre() {
        const Rect r = world().GetSystem<engine::UiSystem>()->ScreenRect(
            *h().Find("ScopeCanvas/ScopeOverlay/ReticleLens/ReticleDot"));
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void RefillWhenEmpty() {
        Player* gun = GunHandler::CurrentPlayer(world());
        ASSERT_NE(gun, nullptr);
        if (gun->GetAmmo() > 0)
            return;
        Tap("ReloadButton");
        h().Advance(3.0f);
        ASSERT_GT(gun->GetAmmo(), 0);
    }
};

TEST_F(ScopeTest, TheHoleLandsUnderTheReticlesCentreForEachSniperAtEachShape) {
    for (const Sniper& sniper : kSnipers) {
        Choose(sniper.button);
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(sniper.button) + " at " + shape.name);
            SetShape(shape);
            RefillWhenEmpty();
            ASSERT_TRUE(ControlShown());
            engine::Camera* camera = engine::Camera::main(world());
            ASSERT_NE(camera, nullptr);
            const float open = camera->fieldOfView;
            Tap("ScopeButton");
            ASSERT_TRUE(View().Scoped());
            EXPECT_NEAR(camera->fieldOfView,
                        ScopeView::ScopedFieldOfView(open, sniper.magnification), 1e-3f);
            EXPECT_TRUE(Overlay()->activeInHierarchy()) << "the reticle is shown";
            // Off the line of fire first: the stick turns the view, the reticle goes with it.
            ASSERT_TRUE(h().Axis("Horizontal", 0.6f));
            ASSERT_TRUE(h().Axis("Vertical", -0.4f));
            h().Advance(0.25f);
            ASSERT_TRUE(h().Axis("Horizontal", 0.0f));
            ASSERT_TRUE(h().Axis("Vertical", 0.0f));
            h().Advance(1.5f); // the last shot's bolt cycled: a single shot waits for its clip
            const int before = HoleCount();
            Tap("FireButton");
            h().Step(2);
            ASSERT_EQ(HoleCount(), before + 1) << "the shot left a hole";
            SceneObject* hole = NewestHole();
            const glm::vec3 at = camera->WorldToScreenPoint(hole->transform().position());
            const glm::vec2 centre = DrawnReticleCentre();
            EXPECT_GT(at.z, 0.0f);
            EXPECT_NEAR(at.x, centre.x, 1.5f) << "the hole under the reticle, across";
            EXPECT_NEAR(at.y, centre.y, 1.5f) << "the hole under the reticle, up";
            Tap("ScopeButton");
            EXPECT_FALSE(View().Scoped());
            EXPECT_FLOAT_EQ(camera->fieldOfView, open) << "the open view comes back";
            EXPECT_FALSE(Overlay()->activeInHierarchy());
        }
        Tap("BackButton");
        Tap("CategoryBackButton");
        Tap("BackButton");
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The stick's rate while scoped is GameStatus::ScopeSensitivity times the open view's.
TEST_F(ScopeTest, TheStickTurnsTheScopedViewAtTheScopeSensitivity) {
    Choose("Weapon2");
    struct Case {
        bool scoped;
        float degreesPerSecond;
    };
    const Case cases[] = {{false, 50.0f}, {true, 50.0f * GameStatus::ScopeSensitivity}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoped ? "scoped" : "open");
        if (c.scoped != View().Scoped())
            Tap("ScopeButton");
        h().Step(2);
        engine::Camera* camera = engine::Camera::main(world());
        ASSERT_NE(camera, nullptr);
        const float from = camera->transform().localEulerAngles().x;
        ASSERT_TRUE(h().Axis("Vertical", 1.0f));
        h().Step(6);
        ASSERT_TRUE(h().Axis("Vertical", 0.0f));
        h().Step();
        const float turned = camera->transform().localEulerAngles().x - from;
        EXPECT_NEAR(turned, c.degreesPerSecond * 6.0f * h().dt(), 0.05f);
    }
}

// Each way out of the scope: the scope control again, another gun, back to the menus, and a
// gun without a scope never shows the control.
TEST_F(ScopeTest, LeavingTheHudOrTheGunLeavesTheScope) {
    const char* ways[] = {"ScopeButton", "NextGunButton", "BackButton"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Choose("Weapon17");
        engine::Camera* camera = engine::Camera::main(world());
        ASSERT_NE(camera, nullptr);
        const float open = camera->fieldOfView;
        const glm::quat pose = camera->transform().localRotation();
        Tap("ScopeButton");
        ASSERT_TRUE(View().Scoped());
        Tap(way);
        EXPECT_FALSE(View().Scoped());
        EXPECT_FALSE(Overlay()->activeInHierarchy());
        EXPECT_FLOAT_EQ(camera->fieldOfView, open);
        const glm::quat now = camera->transform().localRotation();
        EXPECT_NEAR(glm::dot(now, pose), 1.0f, 1e-5f) << "the view is back in its pose";
        if (std::string(way) == "NextGunButton") {
            EXPECT_FALSE(ControlShown()) << "the launcher after it has no scope";
        }
        if (std::string(way) == "BackButton") {
            EXPECT_FALSE(ControlShown()) << "no scope control off the HUD";
        }
        if (GameStatus::CurrentScreen == "HudPanel")
            Tap("BackButton");
        Tap("CategoryBackButton");
        Tap("BackButton");
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The scope control at every shape: inside the safe area, clear of every other HUD control,
// thumb-sized on phones; the lens's dark surround covers the whole screen.
TEST_F(ScopeTest, TheScopeControlAndTheLensFitEveryScreenShape) {
    auto* ui = world().GetSystem<engine::UiSystem>();
    for (const Sniper& sniper : kSnipers) {
        Choose(sniper.button);
        Tap("ScopeButton");
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(sniper.button) + " at " + shape.name);
            SetShape(shape);
            const Rect safe = ui->SafeRect();
            const Rect own = ui->ScreenRect(*Control());
            EXPECT_GE(own.x, safe.x - 0.5f);
            EXPECT_GE(own.y, safe.y - 0.5f);
            EXPECT_LE(own.x + own.width, safe.x + safe.width + 0.5f);
            EXPECT_LE(own.y + own.height, safe.y + safe.height + 0.5f);
            std::vector<SceneObject*> stack{h().Find("Canvas/HudPanel")};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (!o->activeSelf())
                    continue;
                for (int i = 0; i < o->childCount(); ++i)
                    stack.push_back(o->GetChild(i));
                if (o == Control() ||
                    !(o->GetComponent<engine::Button>() || o->GetComponent<engine::Joystick>()))
                    continue;
                const Rect r = ui->ScreenRect(*o);
                const float w = std::min(own.x + own.width, r.x + r.width) - std::max(own.x, r.x);
                const float hgt =
                    std::min(own.y + own.height, r.y + r.height) - std::max(own.y, r.y);
                EXPECT_FALSE(w > 0.5f && hgt > 0.5f) << "the scope control overlaps " << o->name();
            }
            if (shape.width >= 2 * shape.height) {
                EXPECT_GE(std::min(own.width, own.height),
                          0.13f * static_cast<float>(shape.height));
            }
            const Rect lens = ui->ScreenRect(*h().Find("ScopeCanvas/ScopeOverlay/ReticleLens"));
            EXPECT_LE(lens.x, 0.0f);
            EXPECT_LE(lens.y, 0.0f);
            EXPECT_GE(lens.x + lens.width, static_cast<float>(shape.width));
            EXPECT_GE(lens.y + lens.height, static_cast<float>(shape.height));
            // The clear disc (a 0.35 share of the lens) about the screen's centre stays inside
            // the safe area.
            const float r = lens.height * 0.35f * 0.5f;
            const glm::vec2 c(shape.width * 0.5f, shape.height * 0.5f);
            EXPECT_GE(c.x - r, safe.x - 1.0f);
            EXPECT_GE(c.y - r, safe.y - 1.0f);
            EXPECT_LE(c.x + r, safe.x + safe.width + 1.0f);
            EXPECT_LE(c.y + r, safe.y + safe.height + 1.0f);
        }
        Tap("ScopeButton");
        Tap("BackButton");
        Tap("CategoryBackButton");
        Tap("BackButton");
    }
}

} // namespace
} // namespace game::test
