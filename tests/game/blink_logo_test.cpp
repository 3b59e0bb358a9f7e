// Blink and GameLogo on fixture objects: the toggle's timing and log lines; the logo's sound,
// its frozen animation and the cartridge icons that follow the sound.
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/effects/blink.h"
#include "game/effects/game_logo.h"
#include "tests/game/game_fixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {

class BlinkTest : public GameFixture {
protected:
    /// The log lines Blink wrote (every line is one of its three words here).
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : h().log().Entries())
            if (e.text == "Called" || e.text == "True" || e.text == "False")
                out.push_back(e.text);
        return out;
    }
};

TEST_F(BlinkTest, TogglesWhenTheTimerPassesTheDelayAndDropsTheExcess) {
    struct Case {
        float dt;
        float delay;
        std::vector<int> toggleFrames; // 1-based frames with a toggle, within the first 12
    };
    const Case cases[] = {
        {0.25f, 1.0f, {5, 10}},             // 1.25 > 1: every fifth frame, 1.0 is not enough
        {0.6f, 1.0f, {2, 4, 6, 8, 10, 12}}, // 1.2 > 1, and the 0.2 over is dropped
        {0.5f, 0.25f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " delay " << c.delay);
        h().log().Clear();
        h().SetDt(c.dt);
        engine::SceneObject& o = Make("PressAnyKey");
        auto& text = o.AddComponent<engine::Text>();
        auto& blink = o.AddComponent<Blink>();
        blink.delay = c.delay;
        std::vector<int> toggles;
        bool shown = text.enabled();
        for (int frame = 1; frame <= 12; ++frame) {
            h().Step();
            if (text.enabled() != shown)
                toggles.push_back(frame);
            shown = text.enabled();
        }
        EXPECT_EQ(toggles, c.toggleFrames);
        world().Destroy(&o);
        h().Step();
    }
}

TEST_F(BlinkTest, LogsTheNewStateBeforeCalled) {
    h().SetDt(0.25f);
    engine::SceneObject& o = Make("PressAnyKey");
    auto& text = o.AddComponent<engine::Text>();
    o.AddComponent<Blink>();
    h().Step(10);
    EXPECT_TRUE(text.enabled());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"False", "Called", "True", "Called"}));
}

TEST_F(BlinkTest, WithoutATextItBlinksNothingButStillCounts) {
    h().SetDt(0.25f);
    Make("Empty").AddComponent<Blink>();
    h().Step(10);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Called", "Called"}));
    EXPECT_EQ(h().ErrorCount(), 0);
}

class GameLogoTest : public GameFixture {
protected:
    /// A logo with a sound of `soundSeconds` (none: no clip; negative: no source), an Animator
    /// when `animated`, and `icons` inactive-by-default icon objects.
    GameLogo& MakeLogo(float soundSeconds, bool animated, int icons) {
        engine::SceneObject& o = Make("Logo");
        if (soundSeconds >= 0.0f) {
            auto& source = o.AddComponent<engine::AudioSource>();
            if (soundSeconds > 0.0f)
                source.clip = engine::AudioClip::Silent("Splash", soundSeconds);
        }
        if (animated)
            animator = &o.AddComponent<engine::Animator>();
        auto& logo = o.AddComponent<GameLogo>();
        for (int i = 0; i < icons; ++i) {
            engine::SceneObject& icon = Make("Cartridge" + std::to_string(i + 1));
            icon.SetActive(i % 2 == 0); // authored visible or not, all wait for the sound
            iconObjects.push_back(&icon);
            logo.bullets.emplace_back(&icon);
        }
        return logo;
    }
    int IconsShown() const {
        int n = 0;
        for (const engine::SceneObject* icon : iconObjects)
            n += icon->activeSelf() ? 1 : 0;
        return n;
    }

    engine::Animator* animator = nullptr;
    std::vector<engine::SceneObject*> iconObjects;
};

TEST_F(GameLogoTest, TheAnimationRunsWhileTheSoundPlaysAndFreezesWhenItEnds) {
    GameLogo& logo = MakeLogo(1.0f, true, 5);
    h().Step();
    auto* sound = logo.gameObject().GetComponent<engine::AudioSource>();
    EXPECT_TRUE(sound->isPlaying()) << "played on the first frame";
    EXPECT_EQ(IconsShown(), 0) << "icons wait for the sound";
    h().Advance(0.9f);
    EXPECT_TRUE(animator->enabled());
    h().Advance(0.2f);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(animator->enabled()) << "frozen once the sound has ended";
    animator->SetEnabled(true);
    h().Step();
    EXPECT_FALSE(animator->enabled()) << "and kept frozen every frame after";
}

TEST_F(GameLogoTest, CartridgeIconsAppearOneByOneAfterTheSound) {
    h().SetDt(0.25f);
    GameLogo& logo = MakeLogo(1.0f, true, 5);
    logo.delay = 0.4f;
    // Sound plays frames 1..4 (1 s); from frame 5 the timer runs: 0.25, 0.5 > 0.4 → icon.
    std::vector<int> shownAfterFrame;
    for (int frame = 1; frame <= 20; ++frame) {
        h().Step();
        shownAfterFrame.push_back(IconsShown());
    }
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(shownAfterFrame, expected);
    EXPECT_EQ(logo.bulletIndex(), 5);
    for (std::size_t i = 0; i < iconObjects.size(); ++i)
        EXPECT_TRUE(iconObjects[i]->activeSelf()) << "icon " << i + 1;
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GameLogoTest, EdgeSetUps) {
    struct Case {
        const char* what;
        float sound; // seconds; 0: a source without a clip; -1: no source
        bool animated;
        int icons;
        bool frozenAfterFirstFrame;
        int iconsAfterTwoSeconds;
        int errors;
    };
    const Case cases[] = {
        // A clipless source is the engine's one error line; the logo freezes at once.
        {"no clip", 0.0f, true, 5, true, 5, 1},
        {"no source", -1.0f, true, 5, false, 0, 0},
        {"no animator", 0.5f, false, 5, false, 5, 0},
        {"two icons of five", 0.5f, true, 2, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        iconObjects.clear();
        animator = nullptr;
        h().log().Clear();
        GameLogo& logo = MakeLogo(c.sound, c.animated, c.icons);
        logo.delay = 0.1f;
        h().Step();
        if (animator) {
            EXPECT_EQ(!animator->enabled(), c.frozenAfterFirstFrame);
        }
        h().Advance(2.0f);
        EXPECT_EQ(IconsShown(), c.iconsAfterTwoSeconds);
        EXPECT_EQ(h().ErrorCount(), c.errors) << "a missing icon is reported once";
        world().Destroy(&logo.gameObject());
        for (engine::SceneObject* icon : iconObjects)
            world().Destroy(icon);
        h().Step();
    }
}

} // namespace
} // namespace game::test
