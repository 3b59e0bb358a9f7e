// The shipped "GamePlay" scene played headless along the road of one weapon selection and shot:
// main menu → weaponry → a category → "Weapon3" → fire until empty → reload → next gun → mode
// control, with the state dump and the log checked at every step.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/controls/dynamic_button_click.h"
#include "game/weapons/gun_handler.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace game::test {
namespace {

using engine::Json;

class GamePlayRoadTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(LoadGamePlayTimed(world(), loadMs_));
        tally_ = &ShotTally::AddTo(world());
        h().Step(2);
        dump_ = h().Dump();
    }

    ShotTally* tally_ = nullptr;
    // Error lines other than the known one.
    std::string Errors() { return UnexpectedErrors(h().log()); }
    // A tap on a control, then time for its press sequence (two waits) and the next frame.
    void Tap(std::string_view control, float settle = 1.1f) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(settle);
        dump_ = h().Dump();
        ASSERT_EQ(Errors(), "") << "after tapping " << control;
    }
    // The dumped object at a path of names from a root; null when there is none.
    const Json* Object(std::string_view path) const {
        const Json* level = &dump_["objects"];
        const Json* found = nullptr;
        std::stringstream parts{std::string(path)};
        for (std::string name; std::getline(parts, name, '/');) {
            found = nullptr;
            for (const Json& o : *level)
                if (o["name"] == name) {
                    found = &o;
                    break;
                }
            if (!found)
                return nullptr;
            level = &(*found)["children"];
        }
        return found;
    }
    bool Active(std::string_view path) const {
        const Json* o = Object(path);
        return o && (*o)["active"].get<bool>();
    }
    const Json* Component(std::string_view path, std::string_view type) const {
        if (const Json* o = Object(path))
            for (const Json& c : (*o)["components"])
                if (c["type"] == type)
                    return &c;
        return nullptr;
    }
    std::string TextOf(std::string_view path) const {
        const Json* c = Component(path, "Text");
        return c ? (*c)["text"].get<std::string>() : "<no Text at " + std::string(path) + ">";
    }
    const Json& Registry(std::string_view name) const { return dump_["registries"][name]; }
    int Roots(std::string_view name) const {
        int n = 0;
        for (const Json& o : dump_["objects"])
            n += o["name"] == name ? 1 : 0;
        return n;
    }
    static std::string GunPath(int rackIndex) {
        const int n = rackIndex + 1;
        return std::string("Gorlin/GunHolder/Rack/Gun") + (n < 10 ? "0" : "") + std::to_string(n);
    }
    int Chamber(int rackIndex) const {
        const Json* player = Component(GunPath(rackIndex), "Player");
        return player ? (*player)["chamber"].get<int>() : -1;
    }

    // The hole stands at the ray's hit; on the target it must sit in front of every ring's and
    // the paper's face (the faces look toward the target's -X), or they hide it.
    void ExpectHoleShowsOverTheTarget() {
        engine::SceneObject* hole = world().Find("BulletHole");
        engine::SceneObject* target = world().Find("Target");
        ASSERT_TRUE(hole && target);
        const engine::Transform& t = target->transform();
        const float holeX = t.InverseTransformPoint(hole->transform().position()).x;
        ASSERT_LT(holeX, 0.0f) << "the hole is not on the target's face";
        for (int i = 0; i < t.childCount(); ++i) {
            const engine::Transform& part = *t.GetChild(i);
            if (part.gameObject().name().starts_with("Ring")) {
                const float face = part.localPosition().x - 0.5f * part.localScale().y;
                EXPECT_LT(holeX, face) << part.gameObject().name() << " hides the hole";
            }
            if (part.gameObject().name() == "Paper") { // a quad: its face is where it stands
                EXPECT_LT(holeX, part.localPosition().x) << "the paper hides the hole";
            }
        }
    }

    static constexpr const char* kHud = "Canvas/HudPanel";
    double loadMs_ = 0.0;
    Json dump_;
};

TEST_F(GamePlayRoadTest, StartsOnTheMainMenuWithoutErrors) {
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(Active("BackCanvas/MainMenuPanel"));
    for (const char* panel :
         {"BackCanvas/SettingPanel", "BackCanvas/ExitPanel", "BackCanvas/SelectWeaponPanel",
          "BackCanvas/GamePlayPanel", "Canvas/HudPanel", "Canvas/LoadingPanel"})
        EXPECT_FALSE(Active(panel)) << panel;
    EXPECT_TRUE(Active("Gorlin/GunHolder")) << "the stand turns behind the menu";
    EXPECT_TRUE(Active("SelectCamera")) << "seen by the selection camera";
    for (const char* rig :
         {"ButtonHandler/CloseCamera", "ButtonHandler/MediumCamera", "ButtonHandler/FarCamera"})
        EXPECT_FALSE(Active(rig)) << rig;
}

// A player who leaves the HUD while still holding the fire control (the back key with the
// finger or Space still down) finds it working when they come back: the release the control
// locked itself for still reaches it while it is hidden.
TEST_F(GamePlayRoadTest, LeavingTheHudMidHoldLeavesTheFireControlWorking) {
    // Ads play no part here: neither network starts, none is ready, no veil covers the controls.
    sdk::AdsConfig quiet = world().GetSystem<sdk::AdServices>()->config();
    quiet.primary.adapters = {{"HouseAds", false}};
    quiet.secondary.initError = "InitializeFailed";
    world().GetSystem<sdk::AdServices>()->Reconfigure(quiet);
    Tap("WeaponaryButton");
    Tap("RifleCategoryButton");
    Tap("Weapon3");
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Space held" : "finger held");
        ASSERT_TRUE(Active("Canvas/HudPanel/FireButton"));
        engine::SceneObject* fire = h().Find("Canvas/HudPanel/FireButton");
        const glm::vec2 at = h().ReferencePointOf(*fire);
        if (byKey) {
            h().input()->InjectKeyDown(engine::Key::Space);
            h().Step(2);
        } else {
            ASSERT_TRUE(h().PointerDown(at.x, at.y));
        }
        ASSERT_FALSE(fire->GetComponent<engine::Button>()->interactable) << "locked on press";
        ASSERT_TRUE(h().Key("escape")); // back to the weapon list, the HUD hidden
        h().Advance(0.2f);
        ASSERT_FALSE(fire->activeInHierarchy());
        if (byKey) {
            h().input()->InjectKeyUp(engine::Key::Space);
            h().Step(2);
        } else {
            ASSERT_TRUE(h().PointerUp(at.x, at.y));
        }
        h().Advance(0.5f);
        Tap("Weapon3");
        ASSERT_TRUE(fire->activeInHierarchy());
        EXPECT_TRUE(fire->GetComponent<engine::Button>()->interactable)
            << "the fire control stayed locked";
        const int fired = tally_->shots();
        ASSERT_TRUE(h().Click("FireButton"));
        h().Advance(0.6f);
        EXPECT_EQ(tally_->shots(), fired + 1);
        ASSERT_EQ(Errors(), "");
    }
}

// The road of the Overview, step by step.
// The dispatcher's Fire, called by name as a scene binding calls it, fires the gun the rack
// shows (the rack tags it "Player"), whichever road brought it.
TEST_F(GamePlayRoadTest, TheDispatchersTaggedFireFiresTheGunShown) {
    for (const char* control : {"WeaponaryButton", "RifleCategoryButton", "Weapon3"})
        Tap(control);
    engine::SceneObject* handler = world().Find("ButtonHandler");
    auto* dispatcher = handler ? handler->GetComponent<DynamicButtonClick>() : nullptr;
    ASSERT_NE(dispatcher, nullptr);
    for (const char* road : {"", "NextGunButton", "PreviousGunButton"}) {
        SCOPED_TRACE(road);
        if (*road)
            Tap(road);
        h().Advance(1.0f); // the last shot's clip is over
        const int shots = tally_->shots();
        ASSERT_TRUE(engine::TypeRegistry::Call(*dispatcher, "Fire", engine::MethodArg{}));
        h().Step();
        EXPECT_EQ(tally_->shots(), shots + 1) << "the rack's gun " << GunHandler::index;
    }
    EXPECT_EQ(Errors(), "");
}

// The shipped range, its guns and the HUD fit the decoded-texture budget with room to spare.
TEST_F(GamePlayRoadTest, TheShippedSpritesFitTheDecodedBudgetWithRoom) {
    for (const char* control : {"WeaponaryButton", "RifleCategoryButton", "Weapon3"})
        Tap(control);
    const auto* resources = world().GetSystem<engine::Resources>();
    ASSERT_NE(resources, nullptr);
    std::cout << "decoded sprites: " << (resources->decodedBytes() >> 20) << " MiB\n";
    EXPECT_GT(resources->decodedBytes(), 0u);
    EXPECT_LT(resources->decodedBytes(), engine::Resources::kDefaultDecodedBudget / 2);
}

TEST_F(GamePlayRoadTest, SelectFireEmptyReloadNextGunAndMode) {
    Tap("WeaponaryButton");
    EXPECT_TRUE(Active("BackCanvas/SelectWeaponPanel"));
    EXPECT_FALSE(Active("BackCanvas/MainMenuPanel"));
    EXPECT_EQ(Registry("GameStatus")["CurrentScreen"], "SelectWeaponPanel");

    Tap("RifleCategoryButton");
    EXPECT_TRUE(Active("BackCanvas/SelectWeaponPanel/CategoryPanel4"));
    EXPECT_FALSE(Active("BackCanvas/SelectWeaponPanel/CategoryList"));
    EXPECT_EQ(TextOf("BackCanvas/SelectWeaponPanel/CategoryPanel4/Weapon3/Text"),
              "SUPPRESSED AK 47");

    Tap("Weapon3");
    EXPECT_EQ(Registry("GunHandler")["index"], 2);
    EXPECT_EQ(Registry("GameStatus")["CurrentScreen"], "HudPanel");
    EXPECT_TRUE(Active(kHud));
    EXPECT_TRUE(Active("BackCanvas/GamePlayPanel"));
    EXPECT_TRUE(Active("Gorlin/GunHolder"));
    EXPECT_FALSE((*Component("Gorlin/GunHolder", "Rotator"))["enabled"].get<bool>());
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(Active(GunPath(i)), i == 2) << GunPath(i);
    EXPECT_TRUE(Active("ButtonHandler/MediumCamera"));
    EXPECT_EQ(TextOf("Canvas/HudPanel/SingleSemiButton/Text"), "SINGLE");
    EXPECT_EQ(Registry("Variable")["Single"], true);

    const int chamber = Chamber(2);
    ASSERT_GT(chamber, 0);
    EXPECT_EQ(TextOf("Canvas/HudPanel/BulletHolder/Ammo"), "x " + std::to_string(chamber));
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(Active("Canvas/HudPanel/BulletHolder/Bullet" + std::to_string(k + 1)),
                  k < chamber)
            << k;

    // Fire until empty: each tap is one shot in single mode.
    for (int left = chamber - 1; left >= 0; --left) {
        const int fired = tally_->shots();
        ASSERT_TRUE(h().Click("FireButton"));
        h().Advance(0.45f);
        dump_ = h().Dump();
        ASSERT_EQ(Errors(), "");
        ASSERT_EQ(tally_->shots(), fired + 1) << "shot " << chamber - left;
        EXPECT_EQ(TextOf("Canvas/HudPanel/BulletHolder/Ammo"), "x " + std::to_string(left));
        if (left == chamber - 1) {
            // The first shot's effects are in the world.
            EXPECT_EQ(Roots("Casing"), 1);
            EXPECT_EQ(Roots("BulletHole"), 1) << "the shot's ray hit nothing";
            ExpectHoleShowsOverTheTarget();
        }
        if (left > 0 && left <= 15) { // fifteen icons: a bigger magazine shows them all at first
            EXPECT_TRUE(Active("Canvas/HudPanel/BulletHolder/Bullet" + std::to_string(left)));
        }
        if (left < 15) {
            EXPECT_FALSE(Active("Canvas/HudPanel/BulletHolder/Bullet" + std::to_string(left + 1)));
        }
        h().Advance(0.6f); // the fire kick ends before the next single shot
    }
    dump_ = h().Dump();
    EXPECT_TRUE(Active("Canvas/HudPanel/ReloadButton"));
    EXPECT_FALSE(Active("Canvas/HudPanel/SingleSemiButton"));
    EXPECT_FALSE(Active("Canvas/HudPanel/BulletHolder"));
    EXPECT_FALSE((*Component("Canvas/HudPanel/FireButton", "Image"))["enabled"].get<bool>());

    // Reload: the gun is full again and the fire controls return.
    Tap("ReloadButton", 3.0f);
    EXPECT_FALSE(Active("Canvas/HudPanel/ReloadButton"));
    EXPECT_TRUE(Active("Canvas/HudPanel/SingleSemiButton"));
    EXPECT_TRUE(Active("Canvas/HudPanel/BulletHolder"));
    EXPECT_EQ(TextOf("Canvas/HudPanel/BulletHolder/Ammo"), "x " + std::to_string(chamber));

    // Next gun: gun 3 shows, full.
    Tap("NextGunButton");
    EXPECT_EQ(Registry("GunHandler")["index"], 3);
    EXPECT_TRUE(Active(GunPath(3)));
    EXPECT_FALSE(Active(GunPath(2)));
    EXPECT_EQ(TextOf("Canvas/HudPanel/BulletHolder/Ammo"), "x " + std::to_string(Chamber(3)));

    // The mode control steps to the next mode the gun allows, or stays.
    const Json player = *Component(GunPath(3), "Player"); // a copy: Tap replaces the dump
    const std::string before = TextOf("Canvas/HudPanel/SingleSemiButton/Text");
    Tap("SingleSemiButton");
    const std::string after = TextOf("Canvas/HudPanel/SingleSemiButton/Text");
    const std::string expected = player["semi"].get<bool>()    ? "SEMI"
                                 : player["burst"].get<bool>() ? "BURST"
                                                               : before;
    EXPECT_EQ(before, "SINGLE");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(Registry("Variable")["Semi"], expected == "SEMI");
    EXPECT_EQ(Registry("Variable")["Burst"], expected == "BURST");
    EXPECT_EQ(Errors(), "");
}

// The CPU of a headless frame while the minigun fires (no renderer: the world's own step).
// The frame cost of this run is bench/: BM_MinigunSemiFrame, BM_LoadGamePlayScene.
TEST_F(GamePlayRoadTest, MinigunFiresWhileHeld) {
    Tap("WeaponaryButton");
    Tap("HeavyCategoryButton", 0.5f);
    Tap("Weapon11");
    ASSERT_TRUE(h().Down("FireButton"));
    h().Advance(0.5f);
    const std::string before = TextOf("Canvas/HudPanel/BulletHolder/Ammo");
    h().Step(120);
    ASSERT_TRUE(h().Up("FireButton"));
    dump_ = h().Dump();
    EXPECT_NE(TextOf("Canvas/HudPanel/BulletHolder/Ammo"), before) << "the minigun did not fire";
    EXPECT_EQ(Errors(), "");
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

engine::Json ReadContent(const std::string& relative) {
    std::ifstream in(std::string(GUNSTAND_SOURCE_DIR "/content/") + relative);
    return engine::Json::parse(in, nullptr, false, true);
}

// The store links are per-build settings: the scene's Link carries config/app.json's values.
TEST(GamePlayConfigTest, TheLinkCarriesTheConfiguredStoreLinks) {
    const engine::Json config = ReadContent("config/app.json");
    const engine::Json scene = ReadContent("scenes/GamePlay.json");
    ASSERT_TRUE(config.is_object());
    ASSERT_TRUE(scene.is_object());
    const engine::Json* link = nullptr;
    for (const engine::Json& o : scene["objects"])
        if (o.contains("components"))
            for (const engine::Json& c : o["components"])
                if (c["type"] == "Link")
                    link = &c;
    ASSERT_NE(link, nullptr) << "no Link in the scene";
    EXPECT_EQ((*link)["rate"], config["rateUrl"]);
    EXPECT_EQ((*link)["more"], config["moreUrl"]);
    EXPECT_EQ((*link)["goPlayStore"], config["goPlayStore"]);
    EXPECT_FALSE(config["companyName"].get<std::string>().empty());
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

void CollectNames(const engine::Json& objects, std::set<std::string>& names) {
    if (!objects.is_array())
        return;
    for (const engine::Json& o : objects) {
        if (o.contains("name"))
            names.insert(o["name"].get<std::string>());
        if (o.contains("children"))
            CollectNames(o["children"], names);
    }
}

// Scripts, taps and name lookups take the first active object of a name: a gun part called like
// a HUD control ("FireButton" on the minigun once) takes the player's press.
TEST(GamePlayConfigTest, NoGunOrTemplatePartIsNamedLikeASceneObject) {
    std::set<std::string> sceneNames;
    CollectNames(ReadContent("scenes/GamePlay.json")["objects"], sceneNames);
    ASSERT_TRUE(sceneNames.contains("FireButton"));
    int templates = 0;
    for (const char* folder : {"guns", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::string(GUNSTAND_SOURCE_DIR "/content/") + folder)) {
            // content/guns/parts holds the mesh kit's input, not templates.
            if (!entry.is_regular_file())
                continue;
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            const engine::Json recipe = ReadContent(file);
            ASSERT_TRUE(recipe.is_object()) << file;
            std::set<std::string> parts;
            // A template without parts (the ad controller's) has no "children".
            CollectNames(recipe["object"].value("children", engine::Json::array()), parts);
            for (const std::string& part : parts)
                EXPECT_FALSE(sceneNames.contains(part)) << file << ": part \"" << part << "\"";
            ++templates;
        }
    EXPECT_GE(templates, 17 + 6);
}

} // namespace
} // namespace game::test
