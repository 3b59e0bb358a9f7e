/*
 * Starts the menu in two stages: Start publishes the component, stamps the time and schedules
 * delay, which later builds the ad controller from its template.
 */
#include "game/menus/main_menu.h"

#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void MainMenu::Start() {
    Instance = this;
    firstFrameTime_ = world().time().unscaledTime;
    // The string must match the method name given in Register.
    Invoke("delay", kControllerDelay);
    // Replaces whatever the registered field held. Category choices alone then test 1, 2 and 3, so
    // the third is the first to meet a multiple of 3.
    AdsCounter = 1;
}

void MainMenu::delay() {
    if (!admobController) {
        engine::Log::Error(
            "MainMenu: no ad controller template{}{} — set admobController on \"{}\"",
            admobController.name.empty() ? "" : " named ", admobController.name,
            gameObject().name());
        return;
    }
    engine::World* w = &world();
    // Built as a root without a pose of ours, so it stands where the template puts it.
    w->BeginBatch();
    engine::SceneObject* root = admobController.recipe->Build(*w, nullptr);
    // Closed before the null check, so a failed build ends the batch too.
    w->EndBatch();
    if (!root)
        engine::Log::Error("MainMenu: template \"{}\" could not be built",
                           admobController.recipe->name());
}

void MainMenu::Register(engine::TypeRegistry& registry) {
    registry.Component<MainMenu>("MainMenu")
        .Field("admobController", &MainMenu::admobController)
        .Field("AdsCounter", &MainMenu::AdsCounter)
        .Method("delay", &MainMenu::delay);
}

} // namespace game
