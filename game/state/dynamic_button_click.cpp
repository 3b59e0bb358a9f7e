/*
 * Runs the named UI buttons and the loading screen. A tap enters through Click, which starts the
 * SwitchScreen sequence with the control's name; that name picks the sprites and the click sound
 * and, after two waits, the branch of RunAction that changes a setting, a screen or the current
 * gun. Gun changes work through the rack, whose index must be up to date before the mode, the
 * label and the HUD are refreshed. Separately, Update watches the loading panel, starts
 * BeginLoading once, advances the bar, and leaves it to EndLoading to let the loaded scene in when
 * the bar is full.
 */
#include "game/state/dynamic_button_click.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/link.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/hud/hud_panel.h"
#include "game/weapons/player.h"
#include "game/weapons/reload.h"
#include "game/weapons/rotator.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

#include <array>

namespace game {

namespace {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

// Marks the controls whose picture stands for their value. SwitchScreen leaves their sprite alone
// in steps 1 and 2, and Toggle sets it in step 3.
bool IsToggle(std::string_view control) {
    return control == "VibrationButton" || control == "ShellNoiseButton";
}

// Weapon buttons need no entry in the list, since a row in the weapon table is enough. FireButton
// and ReloadButton are left off it.
bool Clicks(std::string_view control) {
    static constexpr std::array<std::string_view, 13> kClicking{
        "ShellNoiseButton", "VibrationButton",   "SettingButton", "BackButton", "WeaponaryButton",
        "RateButton",       "MoreButton",        "ExitButton",    "YesButton",  "NoButton",
        "NextGunButton",    "PreviousGunButton", "SelectButton"};
    if (control == "SingleSemiButton" || FindWeaponRow(control))
        return true;
    for (std::string_view c : kClicking)
        if (c == control)
            return true;
    return false;
}

// The pair a press stores into delayAnimation / delayAction; false leaves both as they are.
bool StoredDelays(std::string_view control, float& animation, float& action) {
    if (IsToggle(control)) {
        animation = action = 0.05f;
        return true;
    }
    if (control == "FireButton" || control == "ReloadButton") {
        animation = 0.2f;
        action = 0.15f;
        return true;
    }
    if (control == "SettingButton" || control == "BackButton" || FindWeaponRow(control) ||
        control == "NextGunButton" || control == "PreviousGunButton" || control == "SelectButton" ||
        control == "SingleSemiButton") {
        animation = action = 0.5f;
        return true;
    }
    // A name matched by none of the groups keeps the pair stored by an earlier press.
    return false;
}

// Looks one level down and returns the first child of that name. A null parent gives null, so
// calls can be nested, as for "LoadingBarHolder" and then "Value", with a single check at the end.
engine::SceneObject* DirectChild(engine::SceneObject* parent, std::string_view name) {
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (engine::SceneObject* c = parent->GetChild(i); c && c->name() == name)
            return c;
    return nullptr;
}

// The label of a control's child "Text"; null (one error line) when missing.
engine::Text* LabelOf(engine::SceneObject* button, std::string_view control) {
    engine::Text* text = nullptr;
    // A null button takes the same path as a missing child and is reported with the same line.
    if (engine::SceneObject* child = DirectChild(button, "Text"))
        text = child->GetComponent<engine::Text>();
    if (!text)
        engine::Log::Error("DynamicButtonClick: control \"{}\" has no child \"Text\" with a text",
                           control);
    return text;
}

// Null without a world or without the service. The caller decides what that means: Toggle skips
// the vibration silently, while the exit confirmation logs an error.
engine::PlatformServices* Platform() {
    engine::World* w = engine::World::Current();
    return w ? w->GetSystem<engine::PlatformServices>() : nullptr;
}

SpritePtr LoadSprite(const std::string& path) {
    engine::World* w = engine::World::Current();
    auto* resources = w ? w->GetSystem<engine::Resources>() : nullptr;
    return resources ? resources->Load<engine::Sprite>(path) : nullptr;
}

// A missing button or Image is passed over without a message, because SwitchScreen has already
// reported the component. The sprite itself is not checked, so an empty one replaces the current
// picture.
void SetSprite(engine::SceneObject* button, const SpritePtr& sprite) {
    if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr)
        image->sprite = sprite;
}

void SetInteractable(engine::SceneObject* button, bool on) {
    if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr)
        b->interactable = on;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// A settings toggle's step 3: flip, show the new value's sprite and text, log it.
void Toggle(std::string_view control, bool& setting, std::string_view logName, bool vibrate,
            engine::SceneObject* button, const SpritePtr& on, const SpritePtr& off) {
    // The reference is bound to the GameStatus flag, so the flip is global at once; the sprite,
    // text, vibration and log below all follow the new value.
    setting = !setting;
    SetSprite(button, setting ? on : off);
    if (engine::Text* label = LabelOf(button, control))
        label->text = setting ? "On" : "Off";
    // Vibrates on switching on, not off: Vibration going from false to true gives one vibration,
    // from true to false none. ShellNoise passes false for `vibrate` and never gets here.
    if (setting && vibrate) {
        if (engine::PlatformServices* platform = Platform())
            platform->Vibrate();
    }
    engine::Log::Info("{} : {}", logName, TrueFalse(setting));
}

// The stand stops turning for good once a gun is chosen.
void StopStand(engine::SceneObject& holder) {
    if (auto* rotator = holder.GetComponent<Rotator>())
        rotator->SetEnabled(false);
    else
        engine::Log::Error("DynamicButtonClick: the gun holder \"{}\" has no Rotator",
                           holder.name());
}

// The two gun-choosing paths call this after SetCanvasScreen. The panel is looked up on
// "BackCanvas", whereas the HUD is a child of "Canvas".
void ShowBackdrop() {
    if (engine::SceneObject* backdrop = GameStatus::GetChild("BackCanvas", ScreenList::GAMEPLAY))
        backdrop->SetActive(true);
    else
        engine::Log::Error("DynamicButtonClick: no \"GamePlayPanel\" on \"BackCanvas\"");
}

// The current gun's player; null (one error line) when the rack or the player is missing.
Player* CurrentPlayer() {
    GunHandler* rack = GunHandler::Find();
    engine::SceneObject* gun = rack ? rack->CurrentGun() : nullptr;
    if (!gun)
        return nullptr;
    auto* player = gun->GetComponent<Player>();
    if (!player)
        engine::Log::Error("DynamicButtonClick: the current gun \"{}\" has no Player", gun->name());
    return player;
}

// True when the current gun was refilled.
bool RefillCurrentGun() {
    Player* player = CurrentPlayer();
    if (!player)
        return false;
    player->ClearChamber();
    player->ReloadChamber();
    // Tells the caller whether the fire controls may come back: the next/previous branch shows
    // them only on true, while SelectGun ignores the result.
    return true;
}

// The HUD's firing state: mode, fire and count controls shown, the reload control hidden.
void ShowFireControls(engine::SceneObject* hud) {
    if (!hud) {
        engine::Log::Error("DynamicButtonClick: no \"HudPanel\" on \"Canvas\"");
        return;
    }
    // A missing child is skipped without a message and the remaining ones are still switched, so a
    // HUD with fewer controls works.
    if (engine::SceneObject* mode = DirectChild(hud, "SingleSemiButton"))
        mode->SetActive(true);
    // Only the Image is enabled here; the active state of the fire control's object is left as it
    // was, unlike that of its neighbours.
    if (engine::SceneObject* fire = DirectChild(hud, "FireButton")) {
        if (auto* image = fire->GetComponent<engine::Image>())
            image->SetEnabled(true);
    }
    if (engine::SceneObject* holder = DirectChild(hud, "BulletHolder"))
        holder->SetActive(true);
    if (engine::SceneObject* reload = DirectChild(hud, "ReloadButton"))
        reload->SetActive(false);
}

void ReloadCurrentGun() {
    Player* player = CurrentPlayer();
    if (!player)
        return;
    // Guns with a Reload component are refilled first and then have that component enabled, and
    // this branch leaves the HUD alone. Other guns get their fire controls back here and go
    // through Player::Reload.
    if (auto* staged = player->gameObject().GetComponent<Reload>()) {
        player->ClearChamber();
        player->ReloadChamber();
        staged->SetEnabled(true);
        return;
    }
    // A missing HUD is logged inside the call and does not stop the reload that follows.
    ShowFireControls(GameStatus::GetChild("Canvas", ScreenList::HUD));
    player->Reload();
}

void SwitchBack(std::string_view panel) {
    GameStatus::SetCanvasScreen("BackCanvas", panel);
}

} // namespace

GunHandler* DynamicButtonClick::GunHandle() {
    return GunHandler::Find();
}

void DynamicButtonClick::Click(std::string control) {
    // The sequence is started by its registered name. The control name is moved into the argument
    // because the sequence runs on after Click has returned.
    StartSequence("SwitchScreen", engine::MethodArg::Text(std::move(control)));
}

// The name is taken by value so that it lives in the coroutine's own frame; a view of the caller's
// string could dangle after the first wait.
engine::Sequence DynamicButtonClick::SwitchScreen(std::string control) {
    engine::World* world = engine::World::Current();
    if (!world)
        co_return;
    engine::SceneObject* button = world->Find(control);
    if (!button) {
        engine::Log::Error(
            "DynamicButtonClick: no active control named \"{}\" — is its panel shown?", control);
        co_return;
    }
    // Kept so that a button whose panel was hidden mid-press is still unlocked at step 3.
    const engine::ObjectRef pressed(button);
    // Reported but not fatal: the helpers below accept a missing component, so the button's action
    // still runs.
    if (!button->GetComponent<engine::Button>() || !button->GetComponent<engine::Image>())
        engine::Log::Error(
            "DynamicButtonClick: control \"{}\" lacks a button or an image component", control);

    // Step 1.
    const SpritePtr off = LoadSprite("Texture/" + control + "Off");
    // Paths are built from the control name: "RateButton" gives "Texture/RateButtonOff" and
    // "Texture/RateButtonOn". Both sprites are loaded before the first wait and held by the
    // sequence until step 3.
    const SpritePtr on = LoadSprite("Texture/" + control + "On");
    if (control == "SingleSemiButton") {
        // The colour takes channels from 0 to 1, so a red of 193 out of 255 becomes about 0.757.
        if (engine::Text* label = LabelOf(button, control))
            label->color = engine::Color{193.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    }
    if (!IsToggle(control))
        SetSprite(button, on);
    if (Clicks(control))
        AudioList::PlayAudio(AudioList::BUTTON_CLICK);
    // A press that gets this far puts time back to normal speed, whatever scale was set before.
    world->time().timeScale = 1.0f;
    // Locked until step 3. There must be no early exit between here and the unlock, or the button
    // would stay dead; that is why the steps below carry on even with a null button.
    SetInteractable(button, false);
    StoredDelays(control, delayAnimation, delayAction);
    // Both waits are the 0 s they are built with, so the action comes two frames after the tap;
    // the pair stored above is read by nothing. What the finger sees is the button's pressed
    // look while it is down, not an action held back.
    co_await engine::Wait(0.0f);

    // Step 2.
    world = engine::World::Current();
    // Looked up again because the scene may have changed during the wait. A control hidden
    // meanwhile is not found by name, so the reference kept from step 1 stands in; if that is null
    // as well, the helpers do nothing.
    button = world ? world->Find(control) : nullptr;
    if (!button)
        button = pressed.get();
    if (!IsToggle(control))
        SetSprite(button, off);
    co_await engine::Wait(0.0f);

    // Step 3.
    world = engine::World::Current();
    button = world ? world->Find(control) : nullptr;
    if (!button)
        button = pressed.get();
    // Unlocked before the action runs, so an action that hides the panel or returns early cannot
    // leave the button locked.
    SetInteractable(button, true);
    RunAction(control, button, on, off);
}

// Fixed names are tested before the weapon table, so a fixed name wins over a table row of the
// same name. A name that matches nothing ends here without a message.
void DynamicButtonClick::RunAction(std::string_view control, engine::SceneObject* button,
                                   const SpritePtr& on, const SpritePtr& off) {
    if (control == "VibrationButton") {
        Toggle(control, GameStatus::Vibration, "Vibration", true, button, on, off);
    } else if (control == "ShellNoiseButton") {
        Toggle(control, GameStatus::ShellNoise, "Shell Noise", false, button, on, off);
    } else if (control == "BackButton") {
        GameStatus::GoBackCanvas(true);
        // Hides the gun stand on leaving; SelectGun is what shows it again.
        if (engine::SceneObject* holder = GunHolder.get())
            holder->SetActive(false);
        else
            engine::Log::Error("DynamicButtonClick: GunHolder is not set on \"{}\"",
                               gameObject().name());
    } else if (control == "SettingButton") {
        SwitchBack(ScreenList::SETTING);
    } else if (control == "WeaponaryButton") {
        SwitchBack(ScreenList::SELECT_WEAPON);
    } else if (control == "RateButton" || control == "MoreButton") {
        Link* link = Link::Instance.get();
        if (!link) {
            engine::Log::Error("DynamicButtonClick: no Link yet for \"{}\" — does the first scene "
                               "carry one?",
                               control);
            return;
        }
        if (control == "RateButton")
            link->OpenRate();
        else
            link->OpenMore();
    } else if (control == "ExitButton") {
        SwitchBack(ScreenList::EXIT);
    } else if (control == "YesButton") {
        if (engine::PlatformServices* platform = Platform())
            platform->Quit();
        else
            engine::Log::Error("DynamicButtonClick: no platform services to quit through");
    } else if (control == "NoButton") {
        SwitchBack(ScreenList::MAIN_MENU);
    } else if (control == "SelectButton") {
        // Takes the index from the rack because this button confirms the gun already on the stand
        // and has no weapon row of its own. Without a rack the stored index stays as it was and
        // the HUD still opens.
        if (GunHandler* rack = GunHandle())
            Variable::GunIndex() = rack->GetCurrentGunIndex();
        GameStatus::SetCanvasScreen(ScreenList::HUD);
        ShowBackdrop();
        if (engine::SceneObject* holder = GunHolder.get())
            StopStand(*holder);
        else
            engine::Log::Error("DynamicButtonClick: GunHolder is not set on \"{}\"",
                               gameObject().name());
        // The mode control's name is passed literally, since the control pressed here is
        // "SelectButton".
        FireModeSelector::UpdateGunAttributes("SingleSemiButton");
    } else if (control == "SingleSemiButton") {
        FireModeSelector::UpdateGunAttributes(control);
    } else if (control == "ReloadButton") {
        ReloadCurrentGun();
    } else if (control == "FireButton") {
        FireModeSelector::Fire1(*this);
    } else if (control == "NextGunButton" || control == "PreviousGunButton") {
        GunHandler* rack = GunHandle();
        // Without a rack there is no new gun, so the refill, the HUD and the mode are left
        // untouched.
        if (!rack)
            return;
        if (control == "NextGunButton")
            rack->NextGun();
        else
            rack->PreviousGun();
        // The new gun is full: a reload state left by the old gun (empty, or hidden mid staged
        // reload) would hide the fire controls until a needless reload press.
        engine::SceneObject* hud = GameStatus::GetChild("Canvas", ScreenList::HUD);
        if (RefillCurrentGun())
            ShowFireControls(hud);
        // The new gun comes as its weapon button brings it: its camera distance, and a mode it
        // allows. The old gun's distance cut long guns off; its mode could be one the new gun
        // cannot fire (SEMI on the crossbow, SINGLE on the minigun).
        Variable::GetCurrentGunName();
        // Has to follow the gun change: it judges the mode against the gun and the rack index that
        // are current now.
        KeepAllowedMode(hud);
    } else if (const WeaponRow* row = FindWeaponRow(control)) {
        ++GameStatus::GamePlayVisits;
        SelectGun(*row);
    }
}

// Keeps the player's mode across a gun change when the new gun supports it, and otherwise falls
// back to the mode and label of that gun's table row.
void DynamicButtonClick::KeepAllowedMode(engine::SceneObject* hud) {
    GunHandler* rack = GunHandler::FindQuiet();
    engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
    const Player* player = gun ? gun->GetComponent<Player>() : nullptr;
    // The rack index also serves as a row number below, so it must lie between 0 and the table
    // size minus 1. Outside that range, or without a Player, mode and label stay unchanged.
    if (!player || GunHandler::index < 0 ||
        GunHandler::index >= static_cast<int>(kWeaponTable.size()))
        return;
    // One matching pair is enough to keep the mode. With semi active and a gun that has only
    // `single` set, no pair holds and the row decides.
    if ((Variable::Single() && player->single) || (Variable::Semi() && player->semi) ||
        (Variable::Burst() && player->burst))
        return;
    const WeaponRow& row = kWeaponTable[static_cast<std::size_t>(GunHandler::index)];
    // Label and mode change together so that the control's text agrees with the mode set. A
    // missing label is logged, and the mode is still set.
    if (engine::Text* label = LabelOf(DirectChild(hud, "SingleSemiButton"), "SingleSemiButton"))
        label->text = std::string(row.label);
    Variable::SetMode(row.single, row.semi, false);
}

void DynamicButtonClick::SelectGun(const WeaponRow& row) {
    // Must come first: the stored index and the refill below both go by the rack's current gun and
    // would otherwise act on the previous one.
    if (GunHandler* rack = GunHandle())
        rack->ShowGun(row.rackIndex);
    Variable::GunIndex() = GunHandler::index;
    engine::SceneObject* hud = GameStatus::SetCanvasScreen(ScreenList::HUD);
    // The panel returned by SetCanvasScreen is used directly. The error below is for a panel that
    // lacks its component; a null panel is not reported here.
    if (HudPanel* panel = hud ? hud->GetComponent<HudPanel>() : nullptr)
        panel->Reload();
    else if (hud)
        engine::Log::Error("DynamicButtonClick: \"HudPanel\" has no HudPanel component");
    ShowBackdrop();
    if (engine::SceneObject* holder = GunHolder.get()) {
        // Needed because "BackButton" hides the holder, so it may be inactive when another gun is
        // chosen.
        holder->SetActive(true);
        StopStand(*holder);
    } else {
        engine::Log::Error("DynamicButtonClick: GunHolder is not set on \"{}\"",
                           gameObject().name());
    }
    // Refilling needs no HUD and therefore comes before the early return; the controls and the
    // label after it do.
    RefillCurrentGun();
    if (!hud)
        return;
    ShowFireControls(hud);
    if (engine::Text* label = LabelOf(DirectChild(hud, "SingleSemiButton"), "SingleSemiButton"))
        label->text = std::string(row.label);
    // Set without asking whether the gun allows the current mode, unlike KeepAllowedMode: a gun
    // picked by its own button starts in its row's mode.
    Variable::SetMode(row.single, row.semi, false);
}

// ---------------------------------------------------------------------------------------------
// Loading screen.

void DynamicButtonClick::Update() {
    // Polled each frame; nothing below runs until the loading panel itself is active.
    engine::SceneObject* panel = GameStatus::GetCanvasPanel(ScreenList::LOADING);
    if (!panel || !panel->activeSelf())
        return;
    // This point is reached on every frame the panel is up, so the flag is what keeps the scene
    // from being requested again.
    if (!loadStarted) {
        StartSequence("BeginLoading", engine::MethodArg::Text(kGamePlayScene));
        loadStarted = true;
    }
    engine::World* w = engine::World::Current();
    engine::Image* bar = nullptr;
    if (engine::SceneObject* value = DirectChild(DirectChild(panel, "LoadingBarHolder"), "Value"))
        bar = value->GetComponent<engine::Image>();
    if (!bar && !barReported_) {
        // Once: this runs every frame of the loading screen; the load goes on without the bar.
        engine::Log::Error("DynamicButtonClick: no Image on \"LoadingPanel/LoadingBarHolder/"
                           "Value\"; the loading bar is not drawn");
        barReported_ = true;
    }
    // The bar runs on a timer of its own, not on the progress of the load. The speed is redrawn
    // each frame between 5 and 30 percent per second, so going from 0 to 100 takes between about
    // 3.3 and 20 seconds; at speed 20, a frame of 0.02 s adds 0.4.
    if (percentage < 100.0f) {
        const float speed = w->random().Range(5.0f, 30.0f);
        percentage += speed * w->time().deltaTime;
        if (bar)
            bar->fillAmount = percentage / 100.0f;
    } else {
        // The last step can overshoot, for example 99.8 + 0.4 = 100.2, and the next frame brings
        // the value back to exactly 100.
        percentage = 100.0f;
        if (bar)
            bar->fillAmount = 1.0f;
    }
    // Started anew on each frame the panel is up. A sequence whose waits end before the percentage
    // reaches 100 has no effect; a later one lets the scene in.
    StartSequence("EndLoading", engine::MethodArg());
}

engine::Sequence DynamicButtonClick::BeginLoading(std::string levelName) {
    engine::World* w = engine::World::Current();
    auto* scenes = w ? w->GetSystem<engine::SceneManager>() : nullptr;
    if (!scenes) {
        engine::Log::Error("DynamicButtonClick: no scene manager to load \"{}\"", levelName);
        co_return;
    }
    // Kept in a member because EndLoading, a separate sequence, reaches the load through it.
    async = scenes->LoadSceneAsync(levelName);
    if (!async)
        co_return;
    // Holds the new scene back until EndLoading allows it, so a quick load does not cut the bar
    // short.
    async->allowSceneActivation = false;
    // The lambda holds its own shared pointer, which keeps the load alive for the wait whatever
    // happens to the member.
    const std::shared_ptr<engine::AsyncSceneLoad> load = async;
    // The awaiter is built apart from the co_await (g++ 12 and capturing lambdas).
    engine::WaitUntilTrue done = engine::WaitUntil([load] { return load->isDone; });
    co_await done;
}

engine::Sequence DynamicButtonClick::EndLoading() {
    co_await engine::Wait(0.1f);
    co_await engine::Wait(0.3f);
    // Tested after the waits, 0.1 s and 0.3 s, so it sees the percentage as it stands about 0.4 s
    // after the start. The null check covers a load that was not obtained.
    if (async && percentage >= 100.0f)
        async->allowSceneActivation = true;
}

void DynamicButtonClick::Register(engine::TypeRegistry& registry) {
    // StartSequence is given "SwitchScreen", "BeginLoading" and "EndLoading" as strings, so those
    // names must stay the same here and at the calls.
    registry.Component<DynamicButtonClick>("DynamicButtonClick")
        .Field("loadStarted", &DynamicButtonClick::loadStarted)
        .Field("time", &DynamicButtonClick::time)
        .Field("percentage", &DynamicButtonClick::percentage)
        .Field("delayAnimation", &DynamicButtonClick::delayAnimation)
        .Field("delayAction", &DynamicButtonClick::delayAction)
        .Field("GunHolder", &DynamicButtonClick::GunHolder)
        .Field("CloseCamera", &DynamicButtonClick::CloseCamera)
        .Field("MediumCamera", &DynamicButtonClick::MediumCamera)
        .Field("FarCamera", &DynamicButtonClick::FarCamera)
        .Method("Click", &DynamicButtonClick::Click)
        .Method("SwitchScreen", &DynamicButtonClick::SwitchScreen)
        .Method("BeginLoading", &DynamicButtonClick::BeginLoading)
        .Method("EndLoading", &DynamicButtonClick::EndLoading);
}

} // namespace game
