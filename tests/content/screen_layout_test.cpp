// Every shipped canvas at every screen shape, from a 4:3 tablet to a 20:9 phone with a notch:
// each screen's controls lie inside the safe area, no two interactive controls overlap, no label
// runs under a control it does not belong to, and the HUD's controls are thumb-sized on phones.
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

constexpr float kSlack = 0.5f; // pixels: layout arithmetic in floats

std::string Path(const SceneObject& o) {
    std::string p = o.name();
    for (const SceneObject* a = o.parent(); a; a = a->parent())
        p = a->name() + "/" + p;
    return p;
}

bool Inside(const Rect& r, const Rect& area) {
    return r.x >= area.x - kSlack && r.y >= area.y - kSlack &&
           r.x + r.width <= area.x + area.width + kSlack &&
           r.y + r.height <= area.y + area.height + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool IsAncestor(const SceneObject& a, const SceneObject& of) {
    for (const SceneObject* p = of.parent(); p; p = p->parent())
        if (p == &a)
            return true;
    return false;
}

bool Interactive(const SceneObject& o) {
    const auto* b = o.GetComponent<engine::Button>();
    const auto* j = o.GetComponent<engine::Joystick>();
    return (b && b->enabled()) || (j && j->enabled());
}

// A panel that stands for a screen of its own: stretched over its parent.
bool IsScreen(const SceneObject& o) {
    const auto* rt = o.GetComponent<engine::RectTransform>();
    return rt && rt->anchorMin() == glm::vec2(0.0f) && rt->anchorMax() == glm::vec2(1.0f);
}

class ScreenLayoutTest : public GameFixture {
protected:
    engine::UiSystem& ui() { return *world().GetSystem<engine::UiSystem>(); }

    // Shows `screen` alone among its sibling screens, then each of its own sub-screens in turn
    // (a panel with stretched children shows one of them at a time), and checks each state.
    void CheckScreens(SceneObject& screen, const Shape& shape, const std::string& scene) {
        if (SceneObject* parent = screen.parent())
            for (int i = 0; i < parent->childCount(); ++i)
                if (SceneObject* sibling = parent->GetChild(i); IsScreen(*sibling))
                    sibling->SetActive(sibling == &screen);
        screen.SetActive(true);
        std::vector<SceneObject*> subScreens;
        for (int i = 0; i < screen.childCount(); ++i)
            if (IsScreen(*screen.GetChild(i)))
                subScreens.push_back(screen.GetChild(i));
        if (subScreens.empty()) {
            CheckState(screen, shape, scene);
            return;
        }
        for (SceneObject* sub : subScreens)
            CheckScreens(*sub, shape, scene);
    }

    void Collect(SceneObject& o, std::vector<SceneObject*>& controls,
                 std::vector<SceneObject*>& labels) {
        if (!o.activeSelf())
            return;
        if (Interactive(o))
            controls.push_back(&o);
        if (const auto* t = o.GetComponent<engine::Text>(); t && t->enabled() && !t->text.empty())
            labels.push_back(&o);
        for (int i = 0; i < o.childCount(); ++i)
            Collect(*o.GetChild(i), controls, labels);
    }

    void CheckState(SceneObject& screen, const Shape& shape, const std::string& scene) {
        SCOPED_TRACE(scene + " " + Path(screen) + " at " + shape.name);
        const Rect safe = ui().SafeRect();
        std::vector<SceneObject*> controls, labels;
        Collect(screen, controls, labels);
        ++statesChecked_;
        for (SceneObject* c : controls) {
            const Rect r = ui().ScreenRect(*c);
            EXPECT_TRUE(Inside(r, safe)) << Path(*c) << " [" << r.x << ", " << r.y << ", "
                                         << r.width << "x" << r.height << "] leaves the safe area";
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(ui().ScreenRect(*controls[i]), ui().ScreenRect(*controls[j])))
                    << Path(*controls[i]) << " overlaps " << Path(*controls[j]);
        for (SceneObject* l : labels)
            for (SceneObject* c : controls) {
                if (!IsAncestor(*c, *l)) {
                    EXPECT_FALSE(Overlap(ui().ScreenRect(*l), ui().ScreenRect(*c)))
                        << "the label " << Path(*l) << " runs under " << Path(*c);
                }
            }
        // Thumb-sized: on a phone (1080 pixels across its short side, about 68 mm) a HUD control
        // is at least 9 mm on its shorter side.
        const bool phone = shape.width >= 2 * shape.height;
        if (phone && screen.name() == "HudPanel")
            for (SceneObject* c : controls) {
                const Rect r = ui().ScreenRect(*c);
                EXPECT_GE(std::min(r.width, r.height), 0.13f * static_cast<float>(shape.height))
                    << Path(*c) << " is smaller than a thumb";
            }
    }

    int statesChecked_ = 0;
};

TEST_F(ScreenLayoutTest, EveryCanvasFitsEveryScreenShape) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    auto* platform = world().GetSystem<engine::PlatformServices>();
    ASSERT_NE(platform, nullptr);
    std::vector<std::string> scenes;
    for (const auto& entry :
         std::filesystem::directory_iterator(GUNSTAND_SOURCE_DIR "/content/scenes"))
        if (entry.path().extension() == ".json")
            scenes.push_back(entry.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        for (const Shape& shape : kShapes) {
            ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow(scene)) << scene;
            world().screen() = {shape.width, shape.height};
            platform->SimulateSafeArea(shape.safeArea);
            h().Step(2);
            std::vector<SceneObject*> canvases;
            for (const auto& root : world().roots())
                if (root->GetComponent<engine::Canvas>() && root->activeSelf())
                    canvases.push_back(root.get());
            for (SceneObject* canvas : canvases) {
                bool hasScreens = false;
                for (int i = 0; i < canvas->childCount(); ++i)
                    if (IsScreen(*canvas->GetChild(i))) {
                        hasScreens = true;
                        CheckScreens(*canvas->GetChild(i), shape, scene);
                    }
                if (!hasScreens)
                    CheckState(*canvas, shape, scene);
            }
            // The HUD when the gun is empty: the reload control in place of the fire controls.
            if (SceneObject* hud = world().Find("Canvas")
                                       ? world().Find("Canvas")->FindDescendant("HudPanel")
                                       : nullptr) {
                CheckScreens(*hud, shape, scene);
                for (const char* name : {"SingleSemiButton", "FireButton", "BulletHolder"})
                    if (SceneObject* o = hud->FindDescendant(name))
                        o->SetActive(false);
                if (SceneObject* reload = hud->FindDescendant("ReloadButton")) {
                    reload->SetActive(true);
                    CheckState(*hud, shape, scene);
                }
            }
        }
    }
    EXPECT_GT(statesChecked_, 0) << "no canvas was checked";
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

// WCAG relative luminance of an sRGB colour, and the contrast ratio of two colours.
float Luminance(const engine::Color& c) {
    const auto lin = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(const engine::Color& a, const engine::Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

using ModeLabelTest = GameFixture;

// The mode label turns red (193, 0, 0) at the first press for good; on its plate it stays
// readable (at least 4.5:1) before and after.
TEST_F(ModeLabelTest, TheModeLabelIsReadableBeforeAndAfterItTurnsRed) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    SceneObject* mode = h().Find("Canvas/HudPanel/SingleSemiButton");
    ASSERT_NE(mode, nullptr);
    SceneObject* plate = mode->FindDescendant("LabelPlate");
    SceneObject* text = mode->FindDescendant("Text");
    ASSERT_TRUE(plate && text);
    const auto* image = plate->GetComponent<engine::Image>();
    const auto* label = text->GetComponent<engine::Text>();
    ASSERT_TRUE(image && label);
    EXPECT_LT(plate->GetSiblingIndex(), text->GetSiblingIndex()) << "the plate is drawn first";
    EXPECT_EQ(image->sprite, nullptr) << "a plain plate: its colour is what shows";
    EXPECT_FALSE(image->raycastTarget) << "presses reach the mode control";
    const engine::Color red{193.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_GE(Contrast(label->color, image->color), 4.5f) << "before the first press";
    EXPECT_GE(Contrast(red, image->color), 4.5f) << "after it";
}

} // namespace
} // namespace game::test
