// The one place that lists the game's registrations; each module adds its lines here.
#include "game/game_types.h"

#include "engine/reflect/type_registry.h"
#include "game/ads/admob_controller.h"
#include "game/ads/gdpr_script.h"
#include "game/ads/interstitial_clock.h"
#include "game/ads/offline_switch.h"
#include "game/ads/palo_ads_manager.h"
#include "game/ads/privacy_options.h"
#include "game/controls/back.h"
#include "game/controls/desktop_controls.h"
#include "game/controls/dynamic_button_click.h"
#include "game/effects/effect_types.h"
#include "game/hud/handed_layout.h"
#include "game/hud/hud_panel.h"
#include "game/hud/score_card_view.h"
#include "game/menus/developer.h"
#include "game/menus/left_handed_switch.h"
#include "game/menus/link.h"
#include "game/menus/main_menu.h"
#include "game/menus/select_weapon.h"
#include "game/state/audio_list.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"
#include "game/state/loading_percentage.h"
#include "game/state/loading_screen.h"
#include "game/state/screen_manager.h"
#include "game/weapons/ammo.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/camera_rotation.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/game_play.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/player.h"
#include "game/weapons/position.h"
#include "game/weapons/range_target.h"
#include "game/weapons/reload.h"
#include "game/weapons/rotator.h"
#include "game/weapons/scope.h"
#include "game/weapons/scope_view.h"
#include "game/weapons/shell.h"
#include "game/weapons/shot_replay.h"
#include "game/weapons/shot_variation.h"
#include "game/weapons/spin_sound.h"
#include "game/weapons/variable.h"

namespace game {

namespace {

// Fills the module's static registries. Each r.Static call opens an entry under a name, the
// chained Field calls bind static members by address, and Reset attaches the function that puts
// that entry back to its start state. A new static member needs its Field line here, and its start
// value belongs in the reset function named at the end of the same chain.
void RegisterStateRegistries(engine::TypeRegistry& r) {
    r.Static("GameStatus")
        .Field("GamePlayVisits", &GameStatus::GamePlayVisits)
        .Field("Vibration", &GameStatus::Vibration)
        .Field("ShellNoise", &GameStatus::ShellNoise)
        .Field("Volume", &GameStatus::Volume)
        .Field("Sensitivity", &GameStatus::Sensitivity)
        .Field("ScopeSensitivity", &GameStatus::ScopeSensitivity)
        .Field("LeftHanded", &GameStatus::LeftHanded)
        .Field("SplashShown", &GameStatus::SplashShown)
        .Field("CurrentScreen", &GameStatus::CurrentScreen)
        .Field("GameOverStatus", &GameStatus::GameOverStatus)
        .Field("Started", &GameStatus::Started)
        .Field("Finished", &GameStatus::Finished)
        .Field("InfinityMode", &GameStatus::InfinityMode)
        .Field("CurrentScene", &GameStatus::CurrentScene)
        .Field("InfinityEnemies", &GameStatus::InfinityEnemies)
        .Field("Killed", &GameStatus::Killed)
        .Field("Coins", &GameStatus::Coins)
        .Field("Score", &GameStatus::Score)
        .Field("Seconds", &GameStatus::Seconds)
        .Field("Message", &GameStatus::Message)
        .Field("CommingFromGamePlay", &GameStatus::CommingFromGamePlay)
        .Reset(&GameStatus::ResetToDefaults);
    // Both fields and the reset belong to Constant. Despite the name they are registered as
    // resettable state, in the same way as GameStatus above.
    r.Static("Constant")
        .Field("WeaponSelectionPosition", &Constant::WeaponSelectionPosition)
        .Field("WeaponPlayPosition", &Constant::WeaponPlayPosition)
        .Reset(&Constant::ResetToDefaults);
    r.Static("AudioList")
        .Field("AudioIndex", &AudioList::AudioIndex)
        .Reset(&AudioList::ResetToDefaults);
    // The reset is a lambda that puts index back to 0. Only this one static is listed here; the
    // rest of GunHandler is registered by its own Register call in RegisterGameTypes.
    r.Static("GunHandler").Field("index", &GunHandler::index).Reset([] { GunHandler::index = 0; });
    // These three classes list their own statics, so a change to one of their static members is
    // made in the class and not in this function.
    Variable::RegisterStatics(r);
    FireModeSelector::RegisterStatics(r);
    InterstitialClock::RegisterStatics(r);
    // This entry and the four after it expose no field, only a reset of the class's static
    // Instance. Users such as HudPacingStep and InterstitialReady test Instance.get() for null
    // before using it, and new users should do the same.
    r.Static("Link").Reset([] { Link::Instance.Reset(); });
    r.Static("MainMenu").Reset([] { MainMenu::Instance.Reset(); });
    r.Static("SelectWeapon").Reset([] { SelectWeapon::Instance.Reset(); });
    r.Static("AdmobController").Reset([] { AdmobController::Instance.Reset(); });
    r.Static("Palo_AdsManager").Reset([] { Palo_AdsManager::Instance.Reset(); });
}

} // namespace

// Registers everything in one pass on the shared registry: first the static state, then the
// component types, each through its own Register function.
void RegisterGameTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    // A false result leaves before anything is added, so the rule that the module is registered
    // once rests on this test. It must stay ahead of the first registration.
    if (!r.BeginModule("game"))
        return;
    RegisterStateRegistries(r);
    // From here on, each class describes its own fields and methods in its Register function, and
    // this list only decides that it is called. A new component needs both its Register and a line
    // here.
    ScreenManager::Register(r);
    LoadingScreen::Register(r);
    DynamicButtonClick::Register(r);
    LoadingPercentage::Register(r);
    Back::Register(r);
    DesktopControls::Register(r);
    // Link, MainMenu, SelectWeapon, AdmobController, Palo_AdsManager and GunHandler each appear
    // twice in the module: their static state in RegisterStateRegistries, their own Register in
    // this list. Dropping one of the two calls leaves the other in force.
    Link::Register(r);
    Developer::Register(r);
    MainMenu::Register(r);
    SelectWeapon::Register(r);
    AdmobController::Register(r);
    Palo_AdsManager::Register(r);
    GunHandler::Register(r);
    // A free function rather than a class's Register: it comes from effect_types.h and stands for
    // a group of types.
    RegisterEffectTypes(r);
    Rotator::Register(r);
    GamePlay::Register(r);
    CameraRotation::Register(r);
    // ViewLimits has no include named after it above; its declaration arrives through one of the
    // other headers.
    ViewLimits::Register(r);
    Scope::Register(r);
    ScopeView::Register(r);
    ShotReplay::Register(r);
    arrow::Register(r);
    shell::Register(r);
    Bullet::Register(r);
    Position::Register(r);
    Reload::Register(r);
    // HudPanel also registers a method under the name "Reload". That is separate from the Reload
    // type registered just before it.
    HudPanel::Register(r);
    // The scored range and the HUD for either hand.
    RangeTarget::Register(r);
    ScoreCardView::Register(r);
    HandedLayout::Register(r);
    LeftHandedSwitch::Register(r);
    Player::Register(r);
    Ammo::Register(r);
    MinigunBarrel::Register(r);
    ShotVariation::Register(r);
    SpinSound::Register(r);
    ButtonHandler::Register(r);
    GDPRScript::Register(r);
    PrivacyOptions::Register(r);
    OfflineSwitch::Register(r);
}

} // namespace game
