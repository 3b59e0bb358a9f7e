// Every shipped canvas at every screen shape, from a 4:3 tablet to a 20:9 phone with a notch:
// each screen's controls lie inside the safe area, no two interactive controls overlap, no label
// runs under a control it does not belong to, the HUD's controls are thumb-sized on phones, and
// every backdrop covers the whole screen, notch and home strip included. The overlays built in
// code (the consent form, the ad veil, the full-screen ad) are checked the same way.
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_controller.h"
#include "game/menus/left_handed_switch.h"
#include "game/state/game_status.h"
#include "sdk/consent/consent_form_view.h"
#include "sdk/presentation/ad_presenter.h"
#include "sdk/runtime/ad_runtime.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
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

// Every backdrop the game ships, by where it lives; each must be seen covering the screen at
// every shape, so none loses its flag unnoticed.
struct Backdrop {
    const char* scene; // "overlays": built in code
    const char* path;
};
constexpr Backdrop kBackdrops[] = {
    {"GamePlay", "BackCanvas/MainMenuPanel"},
    {"GamePlay", "BackCanvas/SettingPanel"},
    {"GamePlay", "BackCanvas/ExitPanel"},
    {"GamePlay", "BackCanvas/SelectWeaponPanel"},
    {"GamePlay", "Canvas/LoadingPanel"},
    {"Splash", "Canvas/SplashPanel"},
    {"Splash", "Canvas/SplashPanel/Fade"},
    {"Splash", "Canvas/LoadingPanel"},
    {"overlays", "ConsentForm/Backdrop"},
    {"overlays", "AdVeil/VeilBackdrop"},
    {"overlays", "AdFullScreen"},
};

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
        CheckBackdrops(shape, scene);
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

    // Every drawn backdrop covers the whole screen, less the strip a banner reserves above the
    // canvases that keep clear of it. An image laid out over the whole of its canvas is a
    // backdrop, so one added without the flag is caught too.
    void CheckBackdrops(const Shape& shape, const std::string& scene) {
        const engine::ScreenInsets reserved = ui().reservedInsets();
        for (const engine::UiSystem::DrawItem& item : ui().DrawList()) {
            const auto* image = dynamic_cast<const engine::Image*>(world().Resolve(item.graphic));
            if (!image || image->color.a <= 0.0f)
                continue;
            const SceneObject& o = image->gameObject();
            const SceneObject* root = &o;
            while (root->parent())
                root = root->parent();
            const auto* canvas = root->GetComponent<engine::Canvas>();
            if (!canvas || !Inside(ui().CanvasRect(*canvas), ui().ScreenRect(o)))
                continue;
            EXPECT_TRUE(image->ignoreSafeArea)
                << Path(o) << " covers its canvas: a backdrop, so set its ignoreSafeArea";
            const float top = canvas->ignoreReservedInsets ? 0.0f : reserved.top;
            const float bottom = canvas->ignoreReservedInsets ? 0.0f : reserved.bottom;
            const Rect reach{0.0f, bottom, static_cast<float>(shape.width),
                             static_cast<float>(shape.height) - top - bottom};
            const Rect& r = item.rect;
            EXPECT_TRUE(Inside(reach, r))
                << "the backdrop " << Path(o) << " [" << r.x << ", " << r.y << ", " << r.width
                << "x" << r.height << "] leaves strips of the screen uncovered";
            if (image->ignoreSafeArea && Inside(reach, r))
                backdropsChecked_.insert(
                    (root->GetComponent<engine::Overlay>() ? "overlays" : scene) + ":" + Path(o) +
                    " at " + shape.name);
        }
    }

    // Each known backdrop of `scene` was checked at every shape.
    void ExpectEveryBackdropChecked(const std::string& scene) {
        for (const Backdrop& b : kBackdrops) {
            if (b.scene != scene)
                continue;
            for (const Shape& shape : kShapes)
                EXPECT_EQ(backdropsChecked_.count(scene + ":" + b.path + " at " + shape.name), 1u)
                    << "the backdrop " << b.path << " of " << scene
                    << " was not seen covering the screen at " << shape.name;
        }
    }

    // Where the graphic on `o` is drawn (and takes presses).
    Rect DrawnRect(const SceneObject& o) {
        for (const engine::UiSystem::DrawItem& item : ui().DrawList())
            if (const auto* g = dynamic_cast<const engine::Graphic*>(world().Resolve(item.graphic));
                g && &g->gameObject() == &o)
                return item.rect;
        ADD_FAILURE() << Path(o) << " is not drawn";
        return {};
    }

    // The "Left-handed" setting as its control sets it, and the HUD shown again to take it;
    // false when the scene has no such setting.
    bool SetHand(bool left) {
        SceneObject* settings = h().Find("BackCanvas/SettingPanel");
        auto* toggle = settings ? settings->GetComponent<LeftHandedSwitch>() : nullptr;
        if (!toggle)
            return !left;
        if (GameStatus::LeftHanded != left)
            toggle->Toggle();
        if (SceneObject* hud = h().Find("Canvas/HudPanel")) {
            hud->SetActive(false);
            hud->SetActive(true);
        }
        return GameStatus::LeftHanded == left;
    }
    // The fire controls, or the reload control in their place.
    static void ShowHudState(SceneObject& hud, bool reload) {
        for (const char* name : {"SingleSemiButton", "FireButton", "BulletHolder"})
            if (SceneObject* o = hud.FindDescendant(name))
                o->SetActive(!reload);
        if (SceneObject* o = hud.FindDescendant("ReloadButton"))
            o->SetActive(reload);
    }
    // The score card and the last shot's score (wherever it shows, shown or not): inside the
    // safe area and under no control but the card's own.
    void CheckCard(SceneObject& hud) {
        std::vector<SceneObject*> controls, labels;
        Collect(hud, controls, labels);
        const Rect safe = ui().SafeRect();
        int parts = 0;
        for (const char* path :
             {"ScoreCard", "ScoreCard/Panel", "ScoreCard/Panel/CardText", "ShotScore"}) {
            SceneObject* part = hud.FindDescendant(path);
            if (!part)
                continue;
            ++parts;
            const Rect r = ui().ScreenRect(*part);
            EXPECT_TRUE(Inside(r, safe)) << Path(*part) << " leaves the safe area";
            for (SceneObject* c : controls)
                if (!IsAncestor(*part, *c) && !IsAncestor(*c, *part) && c != part) {
                    EXPECT_FALSE(Overlap(r, ui().ScreenRect(*c)))
                        << Path(*part) << " covers " << Path(*c);
                }
        }
        if (h().Find("Target")) {
            EXPECT_EQ(parts, 4) << "the range's scene has its card";
        }
    }

    int statesChecked_ = 0;
    std::set<std::string> backdropsChecked_;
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
            // The HUD for either hand, firing and when the gun is empty (the reload control in
            // place of the fire controls); the score card clear of every control each time.
            if (SceneObject* hud = world().Find("Canvas")
                                       ? world().Find("Canvas")->FindDescendant("HudPanel")
                                       : nullptr) {
                for (const bool left : {false, true}) {
                    SCOPED_TRACE(left ? "left-handed" : "right-handed");
                    if (!SetHand(left))
                        break; // a scene without the setting has the one layout
                    ShowHudState(*hud, false);
                    CheckScreens(*hud, shape, scene);
                    CheckCard(*hud);
                    ShowHudState(*hud, true);
                    if (hud->FindDescendant("ReloadButton")) {
                        CheckState(*hud, shape, scene);
                        CheckCard(*hud);
                    }
                }
                SetHand(false);
            }
        }
    }
    EXPECT_GT(statesChecked_, 0) << "no canvas was checked";
    for (const std::string& scene : scenes)
        ExpectEveryBackdropChecked(scene);
}

// The overlays built in code, over the menu at every shape: the consent form, the ad veil and
// the full-screen ad each cover the whole screen and keep their controls inside the safe area.
TEST_F(ScreenLayoutTest, TheOverlaysCoverTheScreenAndKeepTheirControlsSafe) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    auto* platform = world().GetSystem<engine::PlatformServices>();
    double ms = 0.0;
    ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
    h().Advance(7.0f); // the ad controller comes 5 s after the menu, then loads its ad
    ASSERT_TRUE(AdmobController::Instance);
    sdk::AdPresenter& presenter = world().GetSystem<sdk::AdServices>()->runtime().presenter();
    sdk::ConsentFormView form(world(), [](sdk::ConsentAnswer) {});
    const auto check = [&](const char* name, const Shape& shape) {
        SceneObject* overlay = world().Find(name);
        ASSERT_TRUE(overlay && overlay->activeInHierarchy()) << name << " is not shown";
        CheckState(*overlay, shape, "overlays");
    };
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        world().screen() = {shape.width, shape.height};
        platform->SimulateSafeArea(shape.safeArea);
        h().Step(2);
        // The banner's strip spans the screen's width: no range beside it at a notch.
        ASSERT_TRUE(presenter.BannerShown());
        check(sdk::AdPresenter::kBannerLayerName, shape);
        const Rect strip = DrawnRect(*h().Find("AdBannerLayer/AdBannerBackdrop"));
        const Rect expected{0.0f, static_cast<float>(shape.height - presenter.BannerHeightPx()),
                            static_cast<float>(shape.width),
                            static_cast<float>(presenter.BannerHeightPx())};
        EXPECT_TRUE(Inside(expected, strip) && Inside(strip, expected))
            << "the banner's backdrop [" << strip.x << ", " << strip.y << ", " << strip.width << "x"
            << strip.height << "]";
        form.Open();
        h().Step(2);
        check(sdk::ConsentFormView::kOverlayName, shape);
        ASSERT_TRUE(h().Key("Escape")) << "closes the form";
        ASSERT_FALSE(form.isOpen());

        // The menus' call: the veil at once, the ad a second later.
        for (int i = 0; i < 600 && !AdmobController::Instance->IsIntLoaded(); ++i)
            h().Step();
        ASSERT_TRUE(AdmobController::Instance->IsIntLoaded());
        AdmobController::Instance->ShowInterstitialAd(2);
        h().Step(2);
        check(AdmobController::kVeilName, shape);
        h().Advance(1.2f);
        ASSERT_TRUE(presenter.FullScreenBusy());
        check(sdk::AdPresenter::kFullScreenName, shape);
        ASSERT_TRUE(h().Click(sdk::AdPresenter::kCloseName));
        h().Step(2);
        ASSERT_FALSE(presenter.FullScreenBusy());
    }
    ExpectEveryBackdropChecked("overlays");
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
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
