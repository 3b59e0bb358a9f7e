#include "game/controls/dynamic_button_click.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/hud_panel.h"
#include "game/menus/link.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/hud_state.h"
#include "game/weapons/player.h"
#include "game/weapons/reload.h"
#include "game/weapons/rotator.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

#include <array>
#include <optional>

namespace game {

// ---------------------------------------------------------------------------------------------
// The control table.

/// What a press shows before its action.
enum class Feedback : std::uint8_t {
    Sprite,    // the on sprite for the first wait, then the off sprite
    ModeLabel, // as Sprite, and the mode label turns red
    Toggle,    // no sprite swap: the action shows the new value's sprite
};

/// The pair a press stores into delayAnimation / delayAction.
struct Waits {
    float animation;
    float action;
};

struct DynamicButtonClick::Control {
    std::string_view name;
    Feedback feedback;
    bool clicks;                // the click sound at the press
    std::optional<Waits> waits; // none leaves delayAnimation / delayAction as they are
    void (DynamicButtonClick::*action)(const Press&);
};

namespace {

using Self = DynamicButtonClick;
using SpritePtr = std::shared_ptr<const engine::Sprite>;

// The label of a control's child "Text"; null (one error line) when missing.
engine::Text* LabelOf(engine::SceneObject* button, std::string_view control) {
    engine::Text* text = button ? button->ComponentAt<engine::Text>("Text") : nullptr;
    if (!text)
        engine::Log::Error("DynamicButtonClick: control \"{}\" has no child \"Text\" with a text",
                           control);
    return text;
}

void SetSprite(engine::SceneObject* button, const SpritePtr& sprite) {
    if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr)
        image->sprite = sprite;
}

void SetInteractable(engine::SceneObject* button, bool on) {
    if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr)
        b->interactable = on;
}

// A settings toggle's action: flip, show the new value's sprite and text, log it.
void Toggle(const Self::Press& press, bool& setting, std::string_view logName,
            engine::PlatformServices* vibrateThrough) {
    setting = !setting;
    SetSprite(press.button, setting ? press.on : press.off);
    if (engine::Text* label = LabelOf(press.button, press.control))
        label->text = setting ? "On" : "Off";
    if (setting && vibrateThrough)
        vibrateThrough->Vibrate();
    engine::Log::Info("{} : {}", logName, setting ? "True" : "False");
}

// The stand stops turning for good once a gun is chosen.
void StopStand(engine::SceneObject& holder) {
    if (auto* rotator = holder.GetComponent<Rotator>())
        rotator->SetEnabled(false);
    else
        engine::Log::Error("DynamicButtonClick: the gun holder \"{}\" has no Rotator",
                           holder.name());
}

void ShowBackdrop(engine::World& world) {
    if (engine::SceneObject* backdrop =
            GameStatus::GetChild(world, "BackCanvas", ScreenList::GAMEPLAY))
        backdrop->SetActive(true);
    else
        engine::Log::Error("DynamicButtonClick: no \"GamePlayPanel\" on \"BackCanvas\"");
}

// True when the current gun was refilled.
bool RefillCurrentGun(engine::World& world) {
    Player* player = GunHandler::CurrentPlayer(world);
    if (!player)
        return false;
    player->ClearChamber();
    player->ReloadChamber();
    return true;
}

void ShowFiring(engine::SceneObject* hud) {
    if (!hud) {
        engine::Log::Error("DynamicButtonClick: no \"HudPanel\" on \"Canvas\"");
        return;
    }
    ShowHudState(*hud, HudState::Firing);
}

// The row's start mode, shown on the HUD's mode label, or set alone when the label is missing.
void ShowStartMode(engine::SceneObject* hud, const WeaponRow& row) {
    const FireMode start = FireModeSelector::StartMode(row);
    engine::SceneObject* control = hud ? hud->FindDescendant("SingleSemiButton") : nullptr;
    if (engine::Text* label = LabelOf(control, "SingleSemiButton"))
        FireModeSelector::ShowMode(*label, start);
    else
        FireModeSelector::SetMode(start);
}

void SwitchBack(engine::World& world, std::string_view panel) {
    GameStatus::SetCanvasScreen(world, "BackCanvas", panel);
}

} // namespace

const DynamicButtonClick::Control* DynamicButtonClick::FindControl(std::string_view name) {
    static constexpr Waits kToggle{0.05f, 0.05f};
    static constexpr Waits kTrigger{0.2f, 0.15f};
    static constexpr Waits kScreen{0.5f, 0.5f};

    // Every named control. The weapon buttons ("Weapon1".."Weapon17") come from the weapon table
    // and share kWeaponControl.
    static const std::array<Control, 16> kControls{{
        {"VibrationButton", Feedback::Toggle, true, kToggle, &Self::ToggleVibration},
        {"ShellNoiseButton", Feedback::Toggle, true, kToggle, &Self::ToggleShellNoise},
        {"SettingButton", Feedback::Sprite, true, kScreen, &Self::OpenSettings},
        {"BackButton", Feedback::Sprite, true, kScreen, &Self::GoBack},
        {"WeaponaryButton", Feedback::Sprite, true, std::nullopt, &Self::OpenWeaponry},
        {"RateButton", Feedback::Sprite, true, std::nullopt, &Self::OpenStore},
        {"MoreButton", Feedback::Sprite, true, std::nullopt, &Self::OpenStore},
        {"ExitButton", Feedback::Sprite, true, std::nullopt, &Self::OpenExit},
        {"YesButton", Feedback::Sprite, true, std::nullopt, &Self::Quit},
        {"NoButton", Feedback::Sprite, true, std::nullopt, &Self::CloseExit},
        {"SelectButton", Feedback::Sprite, true, kScreen, &Self::SelectShown},
        {"SingleSemiButton", Feedback::ModeLabel, true, kScreen, &Self::StepFireMode},
        {"NextGunButton", Feedback::Sprite, true, kScreen, &Self::SwitchGun},
        {"PreviousGunButton", Feedback::Sprite, true, kScreen, &Self::SwitchGun},
        {"ReloadButton", Feedback::Sprite, false, kTrigger, &Self::ReloadGun},
        {"FireButton", Feedback::Sprite, false, kTrigger, &Self::PullTrigger},
    }};

    static const Control kWeaponControl{"", Feedback::Sprite, true, kScreen, &Self::SelectWeapon};
    // A control of no known name: feedback only.
    static const Control kUnknownControl{"", Feedback::Sprite, false, std::nullopt, nullptr};

    for (const Control& c : kControls)
        if (c.name == name)
            return &c;
    return FindWeaponRow(name) ? &kWeaponControl : &kUnknownControl;
}

GunHandler* DynamicButtonClick::GunHandle() {
    return GunHandler::Find();
}

void DynamicButtonClick::ChooseGunOnStand(int rackIndex) {
    const WeaponRow* row = WeaponRowForIndex(rackIndex);
    if (!row) {
        engine::Log::Error("DynamicButtonClick: no weapon button for the stand's gun {}",
                           rackIndex);
        return;
    }
    static const SpritePtr kNoSprite;
    SelectWeapon(Press{row->button, nullptr, kNoSprite, kNoSprite});
}

// ---------------------------------------------------------------------------------------------
// The press.

void DynamicButtonClick::Click(std::string control) {
    StartSequence("SwitchScreen", engine::MethodArg::Text(std::move(control)));
}

engine::Sequence DynamicButtonClick::SwitchScreen(std::string control) {
    engine::World& w = world();
    engine::SceneObject* button = w.Find(control);
    if (!button) {
        engine::Log::Error(
            "DynamicButtonClick: no active control named \"{}\" — is its panel shown?", control);
        co_return;
    }
    // Kept so that a button whose panel was hidden mid-press is still unlocked at step 3.
    const engine::ObjectRef pressed(button);
    if (!button->GetComponent<engine::Button>() || !button->GetComponent<engine::Image>())
        engine::Log::Error(
            "DynamicButtonClick: control \"{}\" lacks a button or an image component", control);
    const Control& entry = *FindControl(control);
    auto* resources = w.GetSystem<engine::Resources>();

    // Step 1.
    const SpritePtr off =
        resources ? resources->Load<engine::Sprite>("Texture/" + control + "Off") : nullptr;
    const SpritePtr on =
        resources ? resources->Load<engine::Sprite>("Texture/" + control + "On") : nullptr;
    if (entry.feedback == Feedback::ModeLabel) {
        if (engine::Text* label = LabelOf(button, control))
            label->color = engine::Color{193.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    }
    if (entry.feedback != Feedback::Toggle)
        SetSprite(button, on);
    if (entry.clicks)
        AudioList::PlayAudio(w, AudioList::BUTTON_CLICK);
    w.time().timeScale = 1.0f;
    SetInteractable(button, false);
    if (entry.waits) {
        delayAnimation = entry.waits->animation;
        delayAction = entry.waits->action;
    }
    // Both waits are the 0 s they are built with, so the action comes two frames after the tap;
    // the pair stored above is read by nothing. What the finger sees is the button's pressed
    // look while it is down, not an action held back.
    co_await engine::Wait(0.0f);

    // Step 2.
    button = world().Find(control);
    if (!button)
        button = pressed.get();
    if (entry.feedback != Feedback::Toggle)
        SetSprite(button, off);
    co_await engine::Wait(0.0f);

    // Step 3.
    button = world().Find(control);
    if (!button)
        button = pressed.get();
    SetInteractable(button, true);
    if (entry.action)
        (this->*entry.action)(Press{control, button, on, off});
}

// ---------------------------------------------------------------------------------------------
// Actions.

void DynamicButtonClick::ToggleVibration(const Press& press) {
    Toggle(press, GameStatus::Vibration, "Vibration",
           world().GetSystem<engine::PlatformServices>());
}

void DynamicButtonClick::ToggleShellNoise(const Press& press) {
    Toggle(press, GameStatus::ShellNoise, "Shell Noise", nullptr);
}

engine::SceneObject* DynamicButtonClick::Holder() {
    engine::SceneObject* holder = GunHolder.get();
    if (!holder)
        engine::Log::Error("DynamicButtonClick: GunHolder is not set on \"{}\"",
                           gameObject().name());
    return holder;
}

void DynamicButtonClick::GoBack(const Press&) {
    GameStatus::GoBackCanvas(world(), true);
    if (engine::SceneObject* holder = Holder())
        holder->SetActive(false);
}

void DynamicButtonClick::OpenSettings(const Press&) {
    SwitchBack(world(), ScreenList::SETTING);
}

void DynamicButtonClick::OpenWeaponry(const Press&) {
    SwitchBack(world(), ScreenList::SELECT_WEAPON);
}

void DynamicButtonClick::OpenStore(const Press& press) {
    Link* link = Link::Instance.get();
    if (!link) {
        engine::Log::Error("DynamicButtonClick: no Link yet for \"{}\" — does the first scene "
                           "carry one?",
                           press.control);
        return;
    }
    if (press.control == "RateButton")
        link->OpenRate();
    else
        link->OpenMore();
}

void DynamicButtonClick::OpenExit(const Press&) {
    SwitchBack(world(), ScreenList::EXIT);
}

void DynamicButtonClick::Quit(const Press&) {
    if (auto* platform = world().GetSystem<engine::PlatformServices>())
        platform->Quit();
    else
        engine::Log::Error("DynamicButtonClick: no platform services to quit through");
}

void DynamicButtonClick::CloseExit(const Press&) {
    SwitchBack(world(), ScreenList::MAIN_MENU);
}

void DynamicButtonClick::SelectShown(const Press&) {
    GameStatus::SetCanvasScreen(world(), ScreenList::HUD);
    ShowBackdrop(world());
    if (engine::SceneObject* holder = Holder())
        StopStand(*holder);
    FireModeSelector::UpdateGunAttributes(world(), "SingleSemiButton");
}

void DynamicButtonClick::StepFireMode(const Press& press) {
    FireModeSelector::UpdateGunAttributes(world(), press.control);
}

void DynamicButtonClick::ReloadGun(const Press&) {
    Player* player = GunHandler::CurrentPlayer(world());
    if (!player)
        return;
    if (auto* staged = player->gameObject().GetComponent<Reload>()) {
        player->ClearChamber();
        player->ReloadChamber();
        staged->SetEnabled(true);
        return;
    }
    ShowFiring(GameStatus::GetChild(world(), "Canvas", ScreenList::HUD));
    player->Reload();
}

void DynamicButtonClick::PullTrigger(const Press&) {
    FireModeSelector::Fire1(*this);
}

void DynamicButtonClick::SwitchGun(const Press& press) {
    GunHandler* rack = GunHandler::Find(world());
    if (!rack)
        return;
    if (press.control == "NextGunButton")
        rack->NextGun();
    else
        rack->PreviousGun();
    // The new gun is full: a reload state left by the old gun (empty, or hidden mid staged
    // reload) would hide the fire controls until a needless reload press.
    engine::SceneObject* hud = GameStatus::GetChild(world(), "Canvas", ScreenList::HUD);
    if (RefillCurrentGun(world()))
        ShowFiring(hud);
    // The new gun comes as its weapon button brings it: its camera distance, and a mode it
    // allows. The old gun's distance cut long guns off; its mode could be one the new gun
    // cannot fire (SEMI on the crossbow, SINGLE on the minigun).
    Variable::ShowCurrentGunCamera(world());
    KeepAllowedMode(hud);
}

void DynamicButtonClick::KeepAllowedMode(engine::SceneObject* hud) {
    GunHandler* rack = GunHandler::FindQuiet(world());
    engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
    const Player* player = gun ? gun->GetComponent<Player>() : nullptr;
    const WeaponRow* row = WeaponRowForIndex(GunHandler::index);
    if (!player || !row)
        return;
    const FireMode mode = FireModeSelector::Mode();
    const bool allowed = (mode == FireMode::Single && player->single) ||
                         (mode == FireMode::Semi && player->semi) ||
                         (mode == FireMode::Burst && player->burst);
    if (allowed)
        return;
    ShowStartMode(hud, *row);
}

void DynamicButtonClick::SelectWeapon(const Press& press) {
    const WeaponRow* row = FindWeaponRow(press.control);
    if (!row)
        return;
    ++GameStatus::GamePlayVisits;
    if (GunHandler* rack = GunHandler::Find(world()))
        rack->ShowGun(row->rackIndex);
    // The registry's one-time start (it brings up the camera of the rack's gun) belongs to
    // the first gun selection, its first use in the game; its reads switch nothing.
    Variable::Initialise(world());
    engine::SceneObject* hud = GameStatus::SetCanvasScreen(world(), ScreenList::HUD);
    if (HudPanel* panel = hud ? hud->GetComponent<HudPanel>() : nullptr)
        panel->OnGunSelected();
    else if (hud)
        engine::Log::Error("DynamicButtonClick: \"HudPanel\" has no HudPanel component");
    ShowBackdrop(world());
    if (engine::SceneObject* holder = Holder()) {
        holder->SetActive(true);
        StopStand(*holder);
    }
    RefillCurrentGun(world());
    if (!hud)
        return;
    ShowFiring(hud);
    ShowStartMode(hud, *row);
}

// ---------------------------------------------------------------------------------------------
// Fire-mode selector and trigger operations.

void DynamicButtonClick::UpdateGunAttributes(std::string control) {
    FireModeSelector::UpdateGunAttributes(world(), control);
}

void DynamicButtonClick::Fire1() {
    FireModeSelector::Fire1(*this);
}

void DynamicButtonClick::Fire() {
    FireModeSelector::FireTagged(world());
}

// ---------------------------------------------------------------------------------------------
// Registration.

void DynamicButtonClick::Register(engine::TypeRegistry& registry) {
    registry.Component<DynamicButtonClick>("DynamicButtonClick")
        .Base<LoadingScreen>()
        .Field("time", &DynamicButtonClick::time)
        .Field("delayAnimation", &DynamicButtonClick::delayAnimation)
        .Field("delayAction", &DynamicButtonClick::delayAction)
        .Field("GunHolder", static_cast<engine::ObjectRef Self::*>(&StageRig::GunHolder))
        .Field("CloseCamera", static_cast<engine::ObjectRef Self::*>(&StageRig::CloseCamera))
        .Field("MediumCamera", static_cast<engine::ObjectRef Self::*>(&StageRig::MediumCamera))
        .Field("FarCamera", static_cast<engine::ObjectRef Self::*>(&StageRig::FarCamera))
        .Method("Click", &DynamicButtonClick::Click)
        .Method("SwitchScreen", &DynamicButtonClick::SwitchScreen)
        .Method("UpdateGunAttributes", &DynamicButtonClick::UpdateGunAttributes)
        .Method("Fire1", &DynamicButtonClick::Fire1)
        .Method("Fire", &DynamicButtonClick::Fire)
        .Method("OnPointerDown", &DynamicButtonClick::OnPointerDown)
        .Method("OnPointerUp", &DynamicButtonClick::OnPointerUp)
        .Method("Shoot", &DynamicButtonClick::Shoot)
        .Method("WeaponSwitch", &DynamicButtonClick::WeaponSwitch);
}

} // namespace game
