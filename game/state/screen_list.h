// ScreenList, KeyList, DataList: the panel names, the two link keys, and the empty data list.
#pragma once

#include <string_view>

namespace game {

/// The names of the panels: direct children of "Canvas" and "BackCanvas".
class ScreenList {
public:
    static constexpr const char* SPLASH = "SplashPanel";
    static constexpr const char* MAIN_MENU = "MainMenuPanel";
    static constexpr const char* SETTING = "SettingPanel";
    static constexpr const char* EXIT = "ExitPanel";
    static constexpr const char* SELECT_WEAPON = "SelectWeaponPanel";
    static constexpr const char* LOADING = "LoadingPanel";
    static constexpr const char* GAMEPLAY = "GamePlayPanel";
    static constexpr const char* HUD = "HudPanel";
    static constexpr const char* PAUSED = "PausedPanel";
    static constexpr const char* GAME_OVER = "GameOverPanel";
    static constexpr const char* GAME_COMPLETED = "GameCompletedPanel";
};

/// True for the play screens ("HudPanel", "GamePlayPanel"): the only ones where the axes (the
/// arrows, WASD, the stick, the on-screen joystick) turn the view and the stand. In the menus the
/// arrows move the keys' focus instead.
inline bool InPlayScreen(std::string_view screen) {
    return screen == ScreenList::HUD || screen == ScreenList::GAMEPLAY;
}

/// True for the menu screens, behind which the stand shows through the selection camera.
inline bool InMenuScreen(std::string_view screen) {
    return screen == ScreenList::MAIN_MENU || screen == ScreenList::SETTING ||
           screen == ScreenList::EXIT || screen == ScreenList::SELECT_WEAPON;
}

/// The two link keys (both empty).
class KeyList {
public:
    static constexpr const char* RATE_US = "";
    static constexpr const char* MORE = "";
};

/// Declares no members.
class DataList {};

} // namespace game
