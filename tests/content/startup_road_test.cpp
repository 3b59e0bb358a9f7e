// The start of a run on the shipped scenes, headless: the splash (fade in, logo with its sound,
// cartridges, blinking line) for 4 s, the loading screen filling its bar while "GamePlay" loads
// in the background, the swap to the main menu, and a gun chosen and fired.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/controls/dynamic_button_click.h"
#include "game/state/game_status.h"
#include "game/state/screen_manager.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

namespace game::test {
namespace {

class StartupRoadTest : public GameFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        world().random().Seed(GetParam());
        ASSERT_TRUE(h().scenes()->LoadSceneNow("Splash"));
        tally_ = &ShotTally::AddTo(world());
    }
    ShotTally* tally_ = nullptr;
    bool Shown(std::string_view path) {
        engine::SceneObject* o = h().Find(path);
        return o && o->activeInHierarchy();
    }
    bool InGamePlay() { return h().scenes()->activeSceneName() == "GamePlay"; }
    std::string Errors() { return UnexpectedErrors(h().log()); }
    double Time() const { return harnessTime_; }
    void Step() {
        h().Step();
        harnessTime_ += h().dt();
    }
    void StepFor(double seconds) {
        const double end = harnessTime_ + seconds;
        while (harnessTime_ < end - 1e-9)
            Step();
    }

    double harnessTime_ = 0.0;
};

TEST_P(StartupRoadTest, SplashThenLoadingThenTheMainMenuThenAShot) {
    // --- the splash ---
    Step();
    ASSERT_TRUE(Shown("Canvas/SplashPanel"));
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    EXPECT_TRUE(Shown("Canvas/SplashPanel/Fade")) << "the splash fades in from black";
    engine::SceneObject* logo = h().Find("Canvas/SplashPanel/Logo");
    ASSERT_NE(logo, nullptr);
    auto* sting = logo->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(sting && sting->clip) << "the logo's sound is generated";
    EXPECT_TRUE(sting->isPlaying());
    EXPECT_TRUE(logo->GetComponent<engine::Animator>()->enabled());
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(Shown("Canvas/SplashPanel/Cartridges/Cartridge" + std::to_string(i)));

    StepFor(84.0 / 60.0);
    EXPECT_FALSE(Shown("Canvas/SplashPanel/Fade")) << "85 frames of fade";
    StepFor(sting->clip->length() + 0.05 - Time());
    EXPECT_FALSE(sting->isPlaying());
    EXPECT_FALSE(logo->GetComponent<engine::Animator>()->enabled()) << "frozen with the sound";
    StepFor(3.9 - Time());
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(Shown("Canvas/SplashPanel/Cartridges/Cartridge" + std::to_string(i)))
            << "all five cartridges before the splash ends";
    EXPECT_TRUE(Shown("Canvas/SplashPanel"));
    EXPECT_TRUE(h().log().Contains("Called")) << "the line blinks";

    // --- the loading screen ---
    while (!Shown("Canvas/LoadingPanel") && Time() < 4.2)
        Step();
    ASSERT_TRUE(Shown("Canvas/LoadingPanel"));
    const double loadingFrom = Time();
    EXPECT_NEAR(loadingFrom, 4.0, 1.5 * h().dt()) << "the splash lasts its lifetime";
    Step(); // the loader sees the panel from the next frame's update on
    EXPECT_FALSE(Shown("Canvas/SplashPanel"));
    EXPECT_TRUE(ScreenManager::SplashShown);

    const engine::Ref<DynamicButtonClick> loader =
        world().Find("ButtonHandler")->GetComponent<DynamicButtonClick>();
    ASSERT_TRUE(loader && loader->loadStarted);
    const std::shared_ptr<engine::AsyncSceneLoad> load = loader->async;
    ASSERT_NE(load, nullptr);
    // Give the read real time to finish: a scene ready long before the bar stays held. The cap
    // is wall time, not a count of waits, so a busy machine still gets there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (load->progress < 0.9f && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step();
    }
    ASSERT_GE(load->progress, 0.9f);
    ASSERT_FALSE(InGamePlay());
    auto* bar =
        h().Find("Canvas/LoadingPanel/LoadingBarHolder/Value")->GetComponent<engine::Image>();
    auto* label = h().Find("Canvas/LoadingPanel/Percentage")->GetComponent<engine::Text>();
    // The loader and its scene go with the swap, at the end of the frame the bar fills in (the
    // check due in that frame reads the full bar), so "full" is seen before the step or never.
    double fullAt = -1.0;
    while (!InGamePlay() && Time() < 30.0) {
        ASSERT_FALSE(load->allowSceneActivation && loader->percentage < 100.0f)
            << "activation allowed before the bar is full";
        if (fullAt < 0.0 && loader->percentage >= 100.0f)
            fullAt = Time();
        EXPECT_EQ(label->text, std::to_string(loader->percentage >= 100.0f
                                                  ? 100
                                                  : static_cast<int>(bar->fillAmount * 100.0f)) +
                                   " %");
        Step();
    }
    ASSERT_TRUE(InGamePlay());
    EXPECT_FALSE(loader) << "the splash scene's loader went with its scene";
    if (fullAt < 0.0)
        fullAt = Time();
    EXPECT_GE(fullAt - loadingFrom, 100.0 / 30.0 - h().dt()) << "never full before about 3.3 s";
    EXPECT_LE(fullAt - loadingFrom, 100.0 / 5.0);
    EXPECT_LE(Time() - fullAt, h().dt() + 1e-9) << "activation within a frame of the bar filling";
    std::cout << "seed " << GetParam() << ": the bar filled " << fullAt - loadingFrom
              << " s after the loading screen showed\n";

    // --- the main menu ---
    Step();
    EXPECT_TRUE(Shown("BackCanvas/MainMenuPanel"));
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    EXPECT_FALSE(Shown("Canvas/HudPanel"));
    ASSERT_TRUE(ScreenManager::Instance);
    EXPECT_EQ(ScreenManager::CurrentScreen(), "MainMenuPanel");
    EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel") << "the back key sees the main menu";
    int managers = 0;
    world().VisitActive([&](engine::SceneObject& o) {
        managers += o.GetComponent<ScreenManager>() ? 1 : 0;
        return true;
    });
    EXPECT_EQ(managers, 1) << "GamePlay's copy removed itself";
    ASSERT_EQ(Errors(), "");
    // Back on the first main menu asks to quit, as it does on any later one; back again stays.
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_TRUE(Shown("BackCanvas/ExitPanel"));
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_TRUE(Shown("BackCanvas/MainMenuPanel"));
    EXPECT_FALSE(h().platform()->quitRequested());

    // --- a gun chosen and fired ---
    for (const char* control : {"WeaponaryButton", "RifleCategoryButton", "Weapon3"}) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    ASSERT_TRUE(Shown("Canvas/HudPanel/FireButton"));
    ASSERT_TRUE(h().Click("FireButton"));
    h().Advance(0.6f);
    EXPECT_EQ(tally_->shots(), 1);
    EXPECT_NE(world().Find("BulletHole"), nullptr);
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, StartupRoadTest, ::testing::Values(1u, 20240601u, 77u));

} // namespace
} // namespace game::test
