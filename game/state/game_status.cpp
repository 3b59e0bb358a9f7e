#include "game/state/game_status.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/state/audio_list.h"
#include "game/state/dynamic_button_click.h"
#include "game/state/screen_list.h"

namespace game {

namespace {

engine::World* CurrentWorld() {
    return engine::World::Current();
}

// The part of `path` before its last "/", or the whole of it when there is none.
std::string_view BeforeLastSlash(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(0, slash);
}

} // namespace

void GameStatus::Menu() {
    Started = false;
    Finished = false;
}

void GameStatus::GamePlay() {
    Started = true;
    Finished = false;
}

void GameStatus::GameOver() {
    Started = false;
    Finished = true;
}

void GameStatus::ShowResult() {
    Started = false;
    Finished = true;
}

void GameStatus::Pause() {
    if (engine::World* w = CurrentWorld())
        w->time().timeScale = 0.0f;
}

void GameStatus::Resume() {
    if (engine::World* w = CurrentWorld())
        w->time().timeScale = 1.0f;
}

void GameStatus::UpdateVolume(float volume) {
    engine::World* w = CurrentWorld();
    if (!w)
        return;
    for (engine::AudioSource* source : w->FindObjectsOfType<engine::AudioSource>())
        if (source->isActiveAndEnabled())
            source->volume = volume;
}

void GameStatus::UpdateSensitivity(float) {}

std::string GameStatus::GetSavePath(std::string_view filename) {
    engine::World* w = CurrentWorld();
    auto* platform = w ? w->GetSystem<engine::PlatformServices>() : nullptr;
    if (!platform) {
        engine::Log::Error("GetSavePath: no platform services; \"{}\" is saved beside the game",
                           filename);
        return std::string(filename);
    }
    std::string base;
    switch (platform->platform()) {
    case engine::RuntimePlatform::IPhonePlayer: {
        const std::string data = platform->dataPath();
        // The app bundle's data path ends in "/Data"; its sandbox holds "Documents" beside it.
        const std::string_view trimmed = data.size() > 5
                                             ? std::string_view(data).substr(0, data.size() - 5)
                                             : std::string_view();
        base = engine::PathCombine(BeforeLastSlash(trimmed), "Documents");
        break;
    }
    case engine::RuntimePlatform::Android:
        base = std::string(BeforeLastSlash(platform->persistentDataPath()));
        break;
    default:
        base = std::string(BeforeLastSlash(platform->dataPath()));
        break;
    }
    return engine::PathCombine(base, filename);
}

// ---------------------------------------------------------------------------------------------
// Panel navigation. Every step finds the parent by name again, so a lookup always sees the
// scene as it is now, also right after a scene load.

engine::SceneObject* GameStatus::FindActive(std::string_view name) {
    engine::World* world = engine::World::Current();
    return world ? world->Find(name) : nullptr;
}

engine::SceneObject* GameStatus::GetChild(std::string_view parent, std::string_view child) {
    engine::World* w = CurrentWorld();
    engine::SceneObject* p = w ? w->Find(parent) : nullptr;
    if (!p)
        return nullptr;
    const int count = p->childCount();
    for (int i = 0; i < count; ++i) {
        p = w->Find(parent);
        engine::SceneObject* c = p ? p->GetChild(i) : nullptr;
        if (c && c->name() == child)
            return c;
    }
    return nullptr;
}

std::vector<engine::SceneObject*> GameStatus::GetChildren(std::string_view parent) {
    std::vector<engine::SceneObject*> out;
    engine::World* w = CurrentWorld();
    engine::SceneObject* p = w ? w->Find(parent) : nullptr;
    if (!p)
        return out;
    out.resize(static_cast<std::size_t>(p->childCount()), nullptr);
    for (std::size_t i = 0; i < out.size(); ++i) {
        p = w->Find(parent);
        out[i] = p ? p->GetChild(static_cast<int>(i)) : nullptr;
    }
    return out;
}

engine::SceneObject* GameStatus::GetCanvasPanel(std::string_view panelName) {
    return GetChild("Canvas", panelName);
}

engine::SceneObject* GameStatus::GetCanvasPanel(std::string_view canvasName,
                                                std::string_view panelName) {
    return GetChild(canvasName, panelName);
}

void GameStatus::HideAllCanvasPanels() {
    HideAllCanvasPanels("Canvas");
}

void GameStatus::HideAllCanvasPanels(std::string_view canvasName) {
    engine::World* w = CurrentWorld();
    engine::SceneObject* canvas = w ? w->Find(canvasName) : nullptr;
    if (!canvas)
        return;
    const int count = canvas->childCount();
    for (int i = 0; i < count; ++i) {
        canvas = w->Find(canvasName);
        if (engine::SceneObject* c = canvas ? canvas->GetChild(i) : nullptr)
            c->SetActive(false);
    }
}

engine::SceneObject* GameStatus::SetCanvasScreen(std::string_view canvasName,
                                                 std::string_view panelName) {
    HideAllCanvasPanels("Canvas");
    HideAllCanvasPanels(canvasName);
    engine::SceneObject* panel = GetChild(canvasName, panelName);
    if (!panel) {
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"{}\"", panelName, canvasName);
        return nullptr;
    }
    panel->SetActive(true);
    CurrentScreen = std::string(panelName);
    return panel;
}

engine::SceneObject* GameStatus::SetCanvasScreen(std::string_view panelName) {
    HideAllCanvasPanels("BackCanvas");
    HideAllCanvasPanels("Canvas");
    engine::SceneObject* panel = GetChild("Canvas", panelName);
    if (!panel) {
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"Canvas\"", panelName);
        return nullptr;
    }
    panel->SetActive(true);
    CurrentScreen = std::string(panelName);
    return panel;
}

namespace {

void GoBackTo(std::string_view target, bool viaButton) {
    if (!viaButton)
        AudioList::PlayAudio(AudioList::BUTTON_CLICK);
    GameStatus::SetCanvasScreen("BackCanvas", target);
}

} // namespace

void GameStatus::GoBackCanvas(bool viaButton) {
    if (CurrentScreen == ScreenList::EXIT)
        GoBackTo(ScreenList::MAIN_MENU, viaButton);
    else if (CurrentScreen == ScreenList::MAIN_MENU)
        GoBackTo(ScreenList::EXIT, viaButton);
    if (CurrentScreen == ScreenList::SETTING)
        GoBackTo(ScreenList::MAIN_MENU, viaButton);
    if (CurrentScreen == ScreenList::SELECT_WEAPON)
        GoBackTo(ScreenList::MAIN_MENU, viaButton);
    if (CurrentScreen == ScreenList::HUD || CurrentScreen == ScreenList::GAMEPLAY) {
        GoBackTo(ScreenList::SELECT_WEAPON, viaButton);
        auto* dispatcher = Get<DynamicButtonClick>("ButtonHandler");
        if (!dispatcher) {
            engine::Log::Error(
                "GoBackCanvas: no DynamicButtonClick on an active \"ButtonHandler\"; "
                "the gun holder stays shown");
            return;
        }
        if (engine::SceneObject* holder = dispatcher->GunHolder.get())
            holder->SetActive(false);
        else
            engine::Log::Error("GoBackCanvas: GunHolder is not set on \"ButtonHandler\"");
    }
}

void GameStatus::ResetToDefaults() {
    GamePlayVisits = 0;
    Vibration = true;
    ShellNoise = true;
    Volume = 1.0f;
    Sensitivity = 1.5f;
    ScopeSensitivity = 0.5f;
    SplashShown = false;
    CurrentScreen = "SplashPanel";
    GameOverStatus.clear();
    Started = false;
    Finished = false;
    InfinityMode = false;
    CurrentScene = "MainMenuPanel";
    InfinityEnemies.clear();
    Killed = 0;
    Coins = 0;
    Score = 0;
    Seconds = 0.0f;
    Message = "CONGRATULATION! SURVIVAL MODE HAS BEEN UNLOCKED.";
    CommingFromGamePlay = false;
}

} // namespace game
