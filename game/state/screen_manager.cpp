#include "game/state/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "game/state/ambient_world.h"
#include "game/state/game_status.h"

namespace game {

void ScreenManager::Awake() {
    // The comparison with `this` lets the kept manager pass if it is already the registered one.
    if (ScreenManager* first = Instance.get(); first && first != this) {
        world().Destroy(&gameObject());
        // The switch is static and records its panel on the first manager, so the name outlives
        // this object.
        SetActive(world(), canvas, trigger);
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
    // Claimed before the platform lookup, so missing platform services cost only the screen
    // settings and not the splash flow.
    Instance = this;
    auto* platform = world().GetSystem<engine::PlatformServices>();
    if (!platform) {
        engine::Log::Error("ScreenManager: no platform services; the screen may dim and stays "
                           "as it is");
        return;
    }
    platform->SetScreenSleepTimeout(engine::PlatformServices::kNeverSleep);
    // A phone runs full screen; on the desktop the player chose the window or --fullscreen at
    // start, and that choice stands.
    if (engine::IsMobilePlatform(platform->platform()))
        platform->SetFullScreen(true);
}

void ScreenManager::Start() {
    // A later copy is on its way out; only the kept manager may show a splash.
    if (Instance.get() != this)
        return;
    // A scene started on its own (no splash before it) shows its panel as a later copy would,
    // so the game knows the screen it is on and back works there from the first frame.
    if (!isSplash && !triggerIsScene && !trigger.empty()) {
        SetActive(world(), canvas, trigger);
        return;
    }
    if (!isSplash || SplashShown)
        return;
    SetActive(world(), canvas, splash);
    Invoke("LifeTime", lifeTime);
}

// SplashShown is set here and not in Start, so it means the splash has ended, not that it has
// begun. With an empty trigger no switch happens and the splash panel stays as it is.
void ScreenManager::LifeTime() {
    if (triggerIsScene) {
        if (!trigger.empty()) {
            auto* scenes = world().GetSystem<engine::SceneManager>();
            if (scenes)
                scenes->LoadScene(trigger);
            else
                engine::Log::Error("ScreenManager: no scene manager; cannot load \"{}\"", trigger);
        }
        SplashShown = true;
        return;
    }
    if (!trigger.empty())
        SetActive(world(), canvas, trigger);
    SplashShown = true;
}

// Gives an empty string while no manager is registered. This name is separate from
// GameStatus::CurrentScreen, which the switches here do not write.
std::string ScreenManager::CurrentScreen() {
    ScreenManager* instance = Instance.get();
    return instance ? instance->currentScreen_ : std::string();
}

// Without a kept manager the name is dropped.
void ScreenManager::SetCurrentScreen(std::string name) {
    if (ScreenManager* instance = Instance.get())
        instance->currentScreen_ = std::move(name);
}

engine::SceneObject* ScreenManager::SetActive(engine::World& world, std::string_view parent,
                                              std::string_view child) {
    HideAllChildren(world, parent);
    engine::SceneObject* panel = GetChild(world, parent, child);
    if (!panel)
        return nullptr;
    panel->SetActive(true);
    SetCurrentScreen(std::string(child));
    // The game's own record follows too: left at "SplashPanel", the back key was dead on the
    // first main menu until another screen had been opened.
    GameStatus::CurrentScreen = std::string(child);
    return panel;
}

// Needs an ambient world; without one it logs the same message as a failed lookup and changes
// nothing.
engine::SceneObject* ScreenManager::SetActive(std::string_view parent, std::string_view child) {
    engine::World* w = AmbientWorld();
    if (!w) {
        engine::Log::Error("Invalid name for parent or for : {}.", child);
        return nullptr;
    }
    return SetActive(*w, parent, child);
}

engine::SceneObject* ScreenManager::SetActive(std::string_view panel) {
    return SetActive("Canvas", panel);
}

engine::SceneObject* ScreenManager::GetChild(engine::World& world, std::string_view parentName,
                                             std::string_view childName) {
    // The same walk as the panel lookups of GameStatus; only the report is this manager's.
    engine::SceneObject* child = GameStatus::GetChild(world, parentName, childName);
    if (!child)
        engine::Log::Error("Invalid name for parent or for : {}.", childName);
    return child;
}

engine::SceneObject* ScreenManager::GetChild(std::string_view parentName,
                                             std::string_view childName) {
    engine::World* w = AmbientWorld();
    if (!w) {
        engine::Log::Error("Invalid name for parent or for : {}.", childName);
        return nullptr;
    }
    return GetChild(*w, parentName, childName);
}

void ScreenManager::HideAllChildren(engine::World& world, std::string_view parentName) {
    GameStatus::HideAllCanvasPanels(world, parentName);
}

// Both values are static and outlive a world, so a new run in the same process needs them cleared.
// The manager object itself is not destroyed here.
void ScreenManager::ResetToDefaults() {
    Instance.Reset();
    SplashShown = false;
}

void ScreenManager::Register(engine::TypeRegistry& r) {
    r.Component<ScreenManager>("ScreenManager")
        .Field("isSplash", &ScreenManager::isSplash)
        .Field("canvas", &ScreenManager::canvas)
        .Field("splash", &ScreenManager::splash)
        .Field("trigger", &ScreenManager::trigger)
        .Field("lifeTime", &ScreenManager::lifeTime)
        .Field("triggerIsScene", &ScreenManager::triggerIsScene)
        .Property("currentScreen", &ScreenManager::currentScreenField,
                  &ScreenManager::setCurrentScreenField)
        .Method("LifeTime", &ScreenManager::LifeTime);
    // SplashShown belongs to the class and not to an instance, so it is registered apart from the
    // component, together with its reset.
    r.Static("ScreenManager")
        .Field("SplashShown", &ScreenManager::SplashShown)
        .Reset(&ScreenManager::ResetToDefaults);
}

} // namespace game
