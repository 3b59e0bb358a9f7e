/*
 * Keeps the run's state in static fields and moves the scene between panels to match it. Work on
 * the scene sits in the overloads that take a world; those without one find the ambient world and
 * forward to them. A screen switch hides panels first, then shows one by name and records it in
 * CurrentScreen, which back navigation reads to pick its next target. Save paths are worked out
 * separately, from the platform's own folders.
 */
#include "game/state/game_status.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/state/ambient_world.h"
#include "game/state/audio_list.h"
#include "game/state/screen_list.h"
#include "game/state/stage_rig.h"

#include <utility>

namespace game {

namespace {

// The design's forms act on the ambient world; without one they do nothing and find nothing.
template <typename F>
auto OnAmbient(F&& act) -> decltype(act(std::declval<engine::World&>())) {
    engine::World* w = AmbientWorld();
    using Result = decltype(act(*w));
    // Result() is a value-initialised return: null for a pointer, an empty vector for a list, and
    // nothing at all for void, so one helper serves all these callers.
    if (!w)
        return Result();
    return act(*w);
}

// The part of `path` before its last "/", or the whole of it when there is none.
std::string_view BeforeLastSlash(std::string_view path) {
    // Only "/" separates: "/a/b" gives "/a", "name" stays "name", and "/a" gives an empty view.
    // The result points into the caller's text and must not outlive it.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(0, slash);
}

std::string SavePath(engine::PlatformServices* platform, std::string_view filename) {
    if (!platform) {
        engine::Log::Error("GetSavePath: no platform services; \"{}\" is saved beside the game",
                           filename);
        return std::string(filename);
    }
    std::string base;
    switch (platform->platform()) {
    case engine::RuntimePlatform::IPhonePlayer: {
        // Held in a named local because trimmed is a view into it. With "/x/Game.app/Data" the
        // last five characters go, leaving "/x/Game.app", whose parent "/x" then receives
        // "Documents". The size test keeps the subtraction from wrapping round on a shorter path.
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

} // namespace

// The lifecycle methods write both flags together: neither is set in the menu, Started alone
// during play, Finished alone afterwards. Code that sets just one of them could leave both true, a
// state none of these methods produces.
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

// Leaves the same flag pair as GameOver, so the flags alone can't tell the two apart.
void GameStatus::ShowResult() {
    Started = false;
    Finished = true;
}

void GameStatus::Pause(engine::World& world) {
    world.time().timeScale = 0.0f;
}

void GameStatus::Pause() {
    OnAmbient([](engine::World& w) { Pause(w); });
}

// Sets the scale to 1 whatever it was before. Pauses are not counted, so one Resume ends any
// number of them, and a custom time scale is not brought back.
void GameStatus::Resume(engine::World& world) {
    world.time().timeScale = 1.0f;
}

void GameStatus::Resume() {
    OnAmbient([](engine::World& w) { Resume(w); });
}

// Acts once on the sources that are active and enabled now; one enabled later keeps the volume it
// had.
void GameStatus::UpdateVolume(engine::World& world, float volume) {
    for (engine::AudioSource* source : world.FindObjectsOfType<engine::AudioSource>())
        if (source->isActiveAndEnabled())
            source->volume = volume;
}

void GameStatus::UpdateVolume(float volume) {
    OnAmbient([volume](engine::World& w) { UpdateVolume(w, volume); });
}

void GameStatus::UpdateSensitivity(float) {}

std::string GameStatus::GetSavePath(engine::World& world, std::string_view filename) {
    return SavePath(world.GetSystem<engine::PlatformServices>(), filename);
}

std::string GameStatus::GetSavePath(std::string_view filename) {
    // Doesn't use OnAmbient, whose fallback would be an empty string. Without a world the null
    // platform reaches SavePath, which logs and returns the bare filename.
    engine::World* w = AmbientWorld();
    return SavePath(w ? w->GetSystem<engine::PlatformServices>() : nullptr, filename);
}

// ---------------------------------------------------------------------------------------------
// Panel navigation. Every step finds the parent by name again, so a lookup always sees the
// scene as it is now, also right after a scene load.

engine::SceneObject* GameStatus::FindActive(engine::World& world, std::string_view name) {
    return world.Find(name);
}

engine::SceneObject* GameStatus::FindActive(std::string_view name) {
    return OnAmbient([name](engine::World& w) { return FindActive(w, name); });
}

engine::SceneObject* GameStatus::GetChild(engine::World& world, std::string_view parent,
                                          std::string_view child) {
    engine::SceneObject* p = world.Find(parent);
    if (!p)
        return nullptr;
    // The count is taken once, while the parent is looked up again for each index. If the parent
    // can't be found midway, the remaining passes yield null and the search ends without a match.
    const int count = p->childCount();
    for (int i = 0; i < count; ++i) {
        p = world.Find(parent);
        engine::SceneObject* c = p ? p->GetChild(i) : nullptr;
        if (c && c->name() == child)
            return c;
    }
    return nullptr;
}

engine::SceneObject* GameStatus::GetChild(std::string_view parent, std::string_view child) {
    return OnAmbient([&](engine::World& w) { return GetChild(w, parent, child); });
}

std::vector<engine::SceneObject*> GameStatus::GetChildren(engine::World& world,
                                                          std::string_view parent) {
    std::vector<engine::SceneObject*> out;
    engine::SceneObject* p = world.Find(parent);
    if (!p)
        return out;
    // One slot per child counted at the start. A slot stays null if its child can't be fetched, so
    // callers must check each entry.
    out.resize(static_cast<std::size_t>(p->childCount()), nullptr);
    for (std::size_t i = 0; i < out.size(); ++i) {
        p = world.Find(parent);
        out[i] = p ? p->GetChild(static_cast<int>(i)) : nullptr;
    }
    return out;
}

std::vector<engine::SceneObject*> GameStatus::GetChildren(std::string_view parent) {
    return OnAmbient([parent](engine::World& w) { return GetChildren(w, parent); });
}

engine::SceneObject* GameStatus::GetCanvasPanel(engine::World& world, std::string_view panelName) {
    return GetChild(world, "Canvas", panelName);
}

engine::SceneObject* GameStatus::GetCanvasPanel(std::string_view panelName) {
    return GetChild("Canvas", panelName);
}

engine::SceneObject* GameStatus::GetCanvasPanel(engine::World& world, std::string_view canvasName,
                                                std::string_view panelName) {
    return GetChild(world, canvasName, panelName);
}

engine::SceneObject* GameStatus::GetCanvasPanel(std::string_view canvasName,
                                                std::string_view panelName) {
    return GetChild(canvasName, panelName);
}

void GameStatus::HideAllCanvasPanels(engine::World& world) {
    HideAllCanvasPanels(world, "Canvas");
}

void GameStatus::HideAllCanvasPanels() {
    HideAllCanvasPanels("Canvas");
}

void GameStatus::HideAllCanvasPanels(engine::World& world, std::string_view canvasName) {
    engine::SceneObject* canvas = world.Find(canvasName);
    if (!canvas)
        return;
    // Only the children are switched off. The canvas itself stays active, so later lookups by its
    // name still find it.
    const int count = canvas->childCount();
    for (int i = 0; i < count; ++i) {
        canvas = world.Find(canvasName);
        if (engine::SceneObject* c = canvas ? canvas->GetChild(i) : nullptr)
            c->SetActive(false);
    }
}

void GameStatus::HideAllCanvasPanels(std::string_view canvasName) {
    OnAmbient([canvasName](engine::World& w) { HideAllCanvasPanels(w, canvasName); });
}

engine::SceneObject* GameStatus::SetCanvasScreen(engine::World& world, std::string_view canvasName,
                                                 std::string_view panelName) {
    HideAllCanvasPanels(world, "Canvas");
    HideAllCanvasPanels(world, canvasName);
    // The panel has just been hidden with its siblings, so it is reached through its parent's
    // child list rather than by an active-object search on its own name.
    engine::SceneObject* panel = GetChild(world, canvasName, panelName);
    if (!panel) {
        // On this path the panels are already hidden and CurrentScreen still names the previous
        // screen.
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"{}\"", panelName, canvasName);
        return nullptr;
    }
    panel->SetActive(true);
    CurrentScreen = std::string(panelName);
    return panel;
}

engine::SceneObject* GameStatus::SetCanvasScreen(std::string_view canvasName,
                                                 std::string_view panelName) {
    engine::World* w = AmbientWorld();
    // Checked here rather than through OnAmbient so that a missing world is logged as well as
    // returning null.
    if (!w) {
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"{}\"", panelName, canvasName);
        return nullptr;
    }
    return SetCanvasScreen(*w, canvasName, panelName);
}

engine::SceneObject* GameStatus::SetCanvasScreen(engine::World& world, std::string_view panelName) {
    HideAllCanvasPanels(world, "BackCanvas");
    HideAllCanvasPanels(world, "Canvas");
    engine::SceneObject* panel = GetChild(world, "Canvas", panelName);
    if (!panel) {
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"Canvas\"", panelName);
        return nullptr;
    }
    panel->SetActive(true);
    CurrentScreen = std::string(panelName);
    return panel;
}

engine::SceneObject* GameStatus::SetCanvasScreen(std::string_view panelName) {
    engine::World* w = AmbientWorld();
    if (!w) {
        engine::Log::Error("SetCanvasScreen: no panel \"{}\" on \"Canvas\"", panelName);
        return nullptr;
    }
    return SetCanvasScreen(*w, panelName);
}

namespace {

void GoBackTo(engine::World& world, std::string_view target, bool viaButton) {
    if (!viaButton)
        AudioList::PlayAudio(world, AudioList::BUTTON_CLICK);
    GameStatus::SetCanvasScreen(world, "BackCanvas", target);
}

} // namespace

void GameStatus::GoBackCanvas(engine::World& world, bool viaButton) {
    // Each step changes CurrentScreen, and the tests below read the new value. The else stops one
    // press from going exit to main menu and straight back to exit.
    if (CurrentScreen == ScreenList::EXIT)
        GoBackTo(world, ScreenList::MAIN_MENU, viaButton);
    else if (CurrentScreen == ScreenList::MAIN_MENU)
        GoBackTo(world, ScreenList::EXIT, viaButton);
    if (CurrentScreen == ScreenList::SETTING)
        GoBackTo(world, ScreenList::MAIN_MENU, viaButton);
    if (CurrentScreen == ScreenList::SELECT_WEAPON)
        GoBackTo(world, ScreenList::MAIN_MENU, viaButton);
    // Must stay after the weapon-panel test. Placed before it, a single press on "HudPanel" would
    // switch to "SelectWeaponPanel", match that test too and end on "MainMenuPanel".
    if (InPlayScreen(CurrentScreen)) {
        GoBackTo(world, ScreenList::SELECT_WEAPON, viaButton);
        StageRig* rig = StageRig::Find(world);
        if (!rig) {
            engine::Log::Error(
                "GoBackCanvas: no DynamicButtonClick on an active \"ButtonHandler\"; "
                "the gun holder stays shown");
            return;
        }
        // Runs after the screen has changed, so a failure here or above is logged but doesn't undo
        // the switch.
        if (engine::SceneObject* holder = rig->GunHolder.get())
            holder->SetActive(false);
        else
            engine::Log::Error("GoBackCanvas: GunHolder is not set on \"ButtonHandler\"");
    }
}

void GameStatus::GoBackCanvas(bool viaButton) {
    OnAmbient([viaButton](engine::World& w) { GoBackCanvas(w, viaButton); });
}

// Repeats the header's initial values by hand, so a new static field or a changed default must be
// entered in both places. The world's time scale is not touched: a reset during a pause leaves
// time frozen until Resume.
void GameStatus::ResetToDefaults() {
    GamePlayVisits = 0;
    Vibration = true;
    ShellNoise = true;
    Volume = 1.0f;
    Sensitivity = 1.5f;
    ScopeSensitivity = 0.5f;
    LeftHanded = false;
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
