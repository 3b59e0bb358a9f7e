// ScreenManager: opens the run. The first manager stays across scene loads as `Instance`, keeps
// the screen awake, asks for full screen where the platform honours it, shows the splash panel
// once per run and hands over to a panel or a scene after `lifeTime` seconds. A manager in a
// later scene removes itself and only shows its trigger panel.
//
// Sections: settings; run-wide state; hooks; panel switches; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>
#include <string_view>

namespace engine {
class TypeRegistry;
class SceneObject;
class World;
} // namespace engine

namespace game {

/// The splash flow and the panel switches that report a missing panel.
class ScreenManager : public engine::Behaviour {
public:
    // --- settings ---
    /// Shows the splash when this run has not shown it yet.
    bool isSplash = true;
    /// The canvas whose direct children are the panels this manager switches.
    std::string canvas;
    /// The splash panel.
    std::string splash;
    /// What follows the splash: a scene (`triggerIsScene`) or a panel of `canvas`. A later
    /// manager shows this panel when it comes to life.
    std::string trigger;
    /// Scaled seconds from showing the splash to the hand-over.
    float lifeTime = 4.0f;
    /// `trigger` names a scene rather than a panel.
    bool triggerIsScene = false;

    // --- run-wide state ---
    /// The manager kept across scene loads (the first one created).
    static inline engine::Ref<ScreenManager> Instance;
    /// The splash has been handed over in this run.
    static inline bool SplashShown = false;

    // --- hooks ---
    /// A later manager destroys its object and shows its trigger; the first one stays, keeps
    /// the screen awake and asks for full screen on phones.
    void Awake() override;
    /// Shows the splash and schedules LifeTime, unless the run has shown it already.
    void Start() override;
    /// The hand-over after the splash: loads the trigger scene or shows the trigger panel; marks
    /// the splash as shown either way (an empty trigger hands over to nothing).
    void LifeTime();

    /// The panel the last switch of any manager showed (kept on `Instance`).
    static std::string CurrentScreen();
    static void SetCurrentScreen(std::string name);

    // --- panel switches ---
    // The forms without a world act on the ambient one (docs/glossary.md, "Reaching the
    // world"); the manager's own hooks pass theirs.
    /// Hides every child of `parent`, shows its child `child`, records it on `Instance`;
    /// returns the panel, or null (one error line) when `parent` has no such child.
    static engine::SceneObject* SetActive(engine::World& world, std::string_view parent,
                                          std::string_view child);
    static engine::SceneObject* SetActive(std::string_view parent, std::string_view child);
    /// SetActive("Canvas", panel).
    static engine::SceneObject* SetActive(std::string_view panel);
    /// The first direct child of the active object `parentName` named `childName`; null and the
    /// error "Invalid name for parent or for : <childName>." when none matches.
    static engine::SceneObject* GetChild(engine::World& world, std::string_view parentName,
                                         std::string_view childName);
    static engine::SceneObject* GetChild(std::string_view parentName, std::string_view childName);

    /// Puts `Instance` and `SplashShown` back to their declared values.
    static void ResetToDefaults();
    /// Registers the type, its fields, LifeTime and the run-wide state.
    static void Register(engine::TypeRegistry& r);

private:
    static void HideAllChildren(engine::World& world, std::string_view parentName);
    // The instance's own copy, read and written through CurrentScreen().
    std::string currentScreen_;
    std::string currentScreenField() const { return currentScreen_; }
    void setCurrentScreenField(std::string name) { currentScreen_ = std::move(name); }
};

} // namespace game
