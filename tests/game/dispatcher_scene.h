// DispatcherScene: a fixture scene for the control dispatcher, back navigation and the menus —
// the two canvases with their panels, the HUD's fire controls, one always-shown holder of every
// control, the click sound, the rack with seventeen guns, the gun holder and the dispatcher.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/controls/dynamic_button_click.h"
#include "game/hud/hud_panel.h"
#include "game/state/game_status.h"
#include "game/weapons/ammo.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/rotator.h"
#include "tests/game/control_parts.h"
#include "tests/game/game_fixture.h"

#include <string>
#include <string_view>

namespace game::test {

class DispatcherScene : public GameFixture {
protected:
    DispatcherScene() {
        auto& audio = Make("Audio1");
        click = &audio.AddComponent<engine::AudioSource>();
        click->clip = engine::AudioClip::Silent("Click", 0.3f);

        canvas = &Make("Canvas");
        hud = &Make("HudPanel", canvas);
        // Its per-frame step wants guns with players; the dispatcher only raises its flag.
        hudPanel = &hud->AddComponent<HudPanel>();
        hudPanel->SetEnabled(false);
        MakeControl("SingleSemiButton", hud);
        MakeControl("FireButton", hud);
        Make("Ammo", &Make("BulletHolder", hud)).AddComponent<engine::Text>();
        MakeControl("ReloadButton", hud);
        Make("LoadingPanel", canvas);

        back = &Make("BackCanvas");
        for (const char* name :
             {"MainMenuPanel", "SettingPanel", "ExitPanel", "SelectWeaponPanel", "GamePlayPanel"})
            Make(name, back);

        controls = &Make("Controls");
        for (const char* name :
             {"VibrationButton", "ShellNoiseButton", "BackButton", "SettingButton",
              "WeaponaryButton", "RateButton", "MoreButton", "ExitButton", "YesButton", "NoButton",
              "SelectButton", "NextGunButton", "PreviousGunButton", "LeaderBoardButton", "Weapon1",
              "Weapon5", "Weapon11", "Weapon17"})
            MakeControl(name, controls);

        auto& gorlin = Make("Gorlin");
        rack = &gorlin.AddComponent<GunHandler>();
        for (int i = 0; i < 17; ++i)
            rack->guns.emplace_back(&Make("Gun" + std::to_string(i), &gorlin));
        // Disabled: the dispatcher only calls them; their per-frame step wants a full gun.
        for (const engine::ObjectRef& gun : rack->guns) {
            gun->AddComponent<Player>().SetEnabled(false);
            auto& ammo = gun->AddComponent<Ammo>();
            for (int k = 0; k < 15; ++k)
                ammo.AmmoList.emplace_back(&Make("Cartridge", gun.get()));
        }

        holder = &Make("GunHolder");
        rotator = &holder->AddComponent<Rotator>();
        auto& handler = Make("ButtonHandler");
        dispatcher = &handler.AddComponent<DynamicButtonClick>();
        dispatcher->GunHolder = holder;
        dispatcher->CloseCamera = &Make("CloseCamera");
        dispatcher->MediumCamera = &Make("MediumCamera");
        dispatcher->FarCamera = &Make("FarCamera");

        GameStatus::SetCanvasScreen("BackCanvas", "MainMenuPanel");
        h().Step();
        h().log().Clear();
    }

    /// A control: button, image and a child "Text", with its on and off sprites in memory.
    engine::SceneObject& MakeControl(const std::string& name, engine::SceneObject* parent) {
        return EquipControl(world(), Make(name, parent));
    }

    engine::SceneObject* Control(std::string_view name) { return world().Find(name); }
    engine::Image* ImageOf(std::string_view name) {
        return Control(name)->GetComponent<engine::Image>();
    }
    engine::Button* ButtonOf(std::string_view name) {
        return Control(name)->GetComponent<engine::Button>();
    }
    engine::Text* LabelOf(engine::SceneObject* o) {
        return o->FindDescendant("Text")->GetComponent<engine::Text>();
    }
    /// The resource path of the sprite a control shows ("" for none).
    std::string SpriteOf(std::string_view name) {
        const engine::Image* image = ImageOf(name);
        return image->sprite ? image->sprite->path() : std::string();
    }
    /// Presses `control` and runs the whole sequence (its two waits are at most 0.5 s each).
    void Press(std::string_view control) {
        dispatcher->Click(std::string(control));
        h().Advance(1.1f);
    }

    engine::AudioSource* click = nullptr;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* hud = nullptr;
    HudPanel* hudPanel = nullptr;
    engine::SceneObject* back = nullptr;
    engine::SceneObject* controls = nullptr;
    engine::SceneObject* holder = nullptr;
    GunHandler* rack = nullptr;
    Rotator* rotator = nullptr;
    DynamicButtonClick* dispatcher = nullptr;
};

} // namespace game::test
