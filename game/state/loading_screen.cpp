/*
 * Drives the loading panel through state shared by one frame hook and two sequences. Update starts
 * BeginLoading once, then advances `percentage` and starts an EndLoading check on each frame the
 * panel is active. BeginLoading leaves the held load in `async`, and EndLoading releases it once
 * the bar is full. The bar follows elapsed time alone, not the progress of the load.
 */
#include "game/state/loading_screen.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"

namespace game {

namespace {

enum class Missing : std::uint8_t { Bar, Scenes };

} // namespace

void LoadingScreen::Update() {
    engine::SceneObject* panel = GameStatus::GetCanvasPanel(world(), ScreenList::LOADING);
    if (!panel || !panel->activeSelf())
        return;
    if (!loadStarted) {
        StartSequence("BeginLoading", engine::MethodArg::Text(kGamePlayScene));
        // Set whether or not the load succeeds, so a failed start is not retried.
        loadStarted = true;
    }
    auto* bar = panel->ComponentAt<engine::Image>("LoadingBarHolder/Value");
    if (!bar) {
        // This runs every frame of the loading screen; the load goes on without the bar.
        reported_.Error(Missing::Bar,
                        "{}: no Image on \"LoadingPanel/LoadingBarHolder/Value\"; the loading "
                        "bar is not drawn",
                        typeName());
    }
    engine::World& w = world();
    if (percentage < 100.0f) {
        const float speed = w.random().Range(5.0f, 30.0f);
        // At 30 a second the bar needs about 3.3 s, at 5 a second 20 s. The last step may pass 100
        // slightly; the next frame's else branch pins it.
        percentage += speed * w.time().deltaTime;
        if (bar)
            bar->fillAmount = percentage / 100.0f;
    } else {
        percentage = 100.0f;
        if (bar)
            bar->fillAmount = 1.0f;
    }
    StartSequence("EndLoading", engine::MethodArg());
}

engine::Sequence LoadingScreen::BeginLoading(std::string levelName) {
    auto* scenes = world().GetSystem<engine::SceneManager>();
    if (!scenes) {
        reported_.Error(Missing::Scenes, "{}: no scene manager to load \"{}\"", typeName(),
                        levelName);
        co_return;
    }
    async = scenes->LoadSceneAsync(levelName);
    if (!async)
        co_return;
    async->allowSceneActivation = false;
    // The lambda holds its own shared pointer, so the load outlives any change to `async` during
    // the wait.
    const std::shared_ptr<engine::AsyncSceneLoad> load = async;
    // The awaiter is built apart from the co_await (g++ 12 and capturing lambdas).
    engine::WaitUntilTrue done = engine::WaitUntil([load] { return load->isDone; });
    co_await done;
}

engine::Sequence LoadingScreen::EndLoading() {
    co_await engine::Wait(0.1f);
    co_await engine::Wait(0.3f);
    // `async` is null when BeginLoading found no scene manager or got no load.
    if (async && percentage >= 100.0f)
        async->allowSceneActivation = true;
}

void LoadingScreen::Register(engine::TypeRegistry& registry) {
    registry.Component<LoadingScreen>("LoadingScreen")
        .Field("loadStarted", &LoadingScreen::loadStarted)
        .Field("percentage", &LoadingScreen::percentage)
        .Method("BeginLoading", &LoadingScreen::BeginLoading)
        .Method("EndLoading", &LoadingScreen::EndLoading);
}

} // namespace game
