// GameStatus: the process-wide game state (settings, current screen, lifecycle flags), the
// panel lookups and screen switches, and a few platform hooks.
//
// Every operation that reaches the scene takes the world it acts on; the game's components pass
// their world(). Each also has the design's own form without it, which acts on the ambient
// World::Current() (docs/glossary.md, "Reaching the world").
//
// Sections: fields; lifecycle; platform hooks; panel navigation; reset and registration.
#pragma once

#include "engine/core/scene_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

/// Static registry of the game's state. Never saved: every run starts from the declared values.
class GameStatus {
public:
    static inline int GamePlayVisits = 0;
    static inline bool Vibration = true;
    static inline bool ShellNoise = true;
    static inline float Volume = 1.0f;
    static inline float Sensitivity = 1.5f;
    static inline float ScopeSensitivity = 0.5f;
    /// The HUD mirrored for the left hand (the "Left-handed" setting); not stored either.
    static inline bool LeftHanded = false;
    static inline bool SplashShown = false;
    static inline std::string CurrentScreen = "SplashPanel";
    static inline std::string GameOverStatus;
    static inline bool Started = false;
    static inline bool Finished = false;
    static inline bool InfinityMode = false;
    static inline std::string CurrentScene = "MainMenuPanel";
    static inline std::vector<engine::ObjectRef> InfinityEnemies;
    static inline int Killed = 0;
    static inline int Coins = 0;
    static inline int Score = 0;
    static inline float Seconds = 0.0f;
    static inline std::string Message = "CONGRATULATION! SURVIVAL MODE HAS BEEN UNLOCKED.";
    static inline bool CommingFromGamePlay = false;

    /// Per-object flag; no GameStatus object is ever created, so it has no effect.
    bool ScreenShotMode = false;

    // --- lifecycle ---
    static void Menu();
    static void GamePlay();
    /// Called by the game-over fade.
    static void GameOver();
    static void ShowResult();
    /// Freezes gameplay time (time scale 0).
    static void Pause(engine::World& world);
    static void Pause();
    /// Restores gameplay time (time scale 1).
    static void Resume(engine::World& world);
    static void Resume();
    /// Sets the volume of every active audio source; `Volume` itself is left as it is.
    static void UpdateVolume(engine::World& world, float volume);
    static void UpdateVolume(float volume);
    /// Does nothing (look sensitivity is not adjustable).
    static void UpdateSensitivity(float sensitivity);
    /// A path for `filename` beside the application's data folder.
    static std::string GetSavePath(engine::World& world, std::string_view filename);
    static std::string GetSavePath(std::string_view filename);
    /// The component of exactly type T on the object named `name`; null when the object or
    /// the component is missing or the component's own type is derived from T.
    template <typename T>
    static T* Get(engine::World& world, std::string_view name);
    template <typename T>
    static T* Get(std::string_view name);
    /// The active object named `name`, or null.
    static engine::SceneObject* FindActive(engine::World& world, std::string_view name);
    static engine::SceneObject* FindActive(std::string_view name);

    // --- ad and analytics hooks (nothing to do in this game) ---
    static void ShowBanner() {}
    static void HideBanner() {}
    static void ShowInterstitial() {}
    static void LogGoogleAnalytics() {}
    static void AdsStartMainMenu() {}
    static void AdsUpdateMainMenu() {}
    static void AdsAwakeGamePlay() {}
    static void AdsUpdateGamePlay() {}

    // --- panel navigation ---
    /// The first direct child of the active object named `parent` whose name equals `child`.
    static engine::SceneObject* GetChild(engine::World& world, std::string_view parent,
                                         std::string_view child);
    static engine::SceneObject* GetChild(std::string_view parent, std::string_view child);
    /// Every direct child of the active object named `parent`, in child order.
    static std::vector<engine::SceneObject*> GetChildren(engine::World& world,
                                                         std::string_view parent);
    static std::vector<engine::SceneObject*> GetChildren(std::string_view parent);
    /// GetChild("Canvas", panelName).
    static engine::SceneObject* GetCanvasPanel(engine::World& world, std::string_view panelName);
    static engine::SceneObject* GetCanvasPanel(std::string_view panelName);
    /// GetChild(canvasName, panelName).
    static engine::SceneObject* GetCanvasPanel(engine::World& world, std::string_view canvasName,
                                               std::string_view panelName);
    static engine::SceneObject* GetCanvasPanel(std::string_view canvasName,
                                               std::string_view panelName);
    /// Deactivates every direct child of "Canvas".
    static void HideAllCanvasPanels(engine::World& world);
    static void HideAllCanvasPanels();
    /// Deactivates every direct child of the object named `canvasName`.
    static void HideAllCanvasPanels(engine::World& world, std::string_view canvasName);
    static void HideAllCanvasPanels(std::string_view canvasName);
    /// Hides every panel of "Canvas" and of `canvasName`, shows `panelName` of `canvasName`.
    static engine::SceneObject* SetCanvasScreen(engine::World& world, std::string_view canvasName,
                                                std::string_view panelName);
    static engine::SceneObject* SetCanvasScreen(std::string_view canvasName,
                                                std::string_view panelName);
    /// Hides every panel of "BackCanvas" and of "Canvas", shows `panelName` of "Canvas".
    static engine::SceneObject* SetCanvasScreen(engine::World& world, std::string_view panelName);
    static engine::SceneObject* SetCanvasScreen(std::string_view panelName);
    /// Back navigation, one step up from `CurrentScreen` (exit ↔ main menu, settings and
    /// weapons → main menu, HUD → weapons with the gun holder hidden). `viaButton` is true from
    /// the "BackButton" control (its press already clicked), false from the escape key (clicks).
    static void GoBackCanvas(engine::World& world, bool viaButton);
    static void GoBackCanvas(bool viaButton);

    /// Puts every field back to its declared value (app start and test fixtures).
    static void ResetToDefaults();
};

namespace detail {
/// The component of exactly type T on `object` (null object: null).
template <typename T>
T* ExactComponent(engine::SceneObject* object) {
    if (!object)
        return nullptr;
    for (const auto& c : object->components()) {
        // Through a reference: clang warns on typeid of a dereferenced call.
        const engine::Component& component = *c;
        if (!component.IsDestroying() && typeid(component) == typeid(T))
            return static_cast<T*>(c.get());
    }
    return nullptr;
}
} // namespace detail

template <typename T>
T* GameStatus::Get(engine::World& world, std::string_view name) {
    return detail::ExactComponent<T>(FindActive(world, name));
}

template <typename T>
T* GameStatus::Get(std::string_view name) {
    return detail::ExactComponent<T>(FindActive(name));
}

} // namespace game
