/*
 * Exercises the game state that lives in the statics of GameStatus and AudioList: reset values,
 * the wrapping audio index, run flags and time scale, sounds played by object name, volume, save
 * paths and component lookup. Because that state is shared by whatever runs in the process, the
 * tests lean on the type registry's ResetStatics to bring back the declared values. Several tests
 * also act on the fixture's world, since the static functions find objects there by name and
 * change its clock.
 */
#include "engine/core/world.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "tests/game/game_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/headless_platform.h"
#include "engine/reflect/type_registry.h"

namespace game::test {
namespace {

using StateRegistryTest = GameFixture;

// The statics are first set away from their declared values, so the checks can pass only if
// ResetStatics really restores them.
TEST_F(StateRegistryTest, FreshStartHasDeclaredValuesWhateverTheLastRunLeft) {
    GameStatus::Vibration = false;
    GameStatus::ShellNoise = false;
    GameStatus::CurrentScreen = "HudPanel";
    engine::TypeRegistry::Instance().ResetStatics();
    EXPECT_TRUE(GameStatus::Vibration);
    EXPECT_TRUE(GameStatus::ShellNoise);
    EXPECT_EQ(GameStatus::CurrentScreen, "SplashPanel");
    EXPECT_EQ(AudioList::AudioIndex, 3);
}

// The index runs in a closed ring of 3 to 6: stepping up from 6 gives 3 and stepping down from 3
// gives 6. The two middle cases show plain steps.
TEST_F(StateRegistryTest, AudioIndexWrapsWithinThreeToSix) {
    struct Case {
        int start;
        bool increment;
        int expected;
    };
    const Case cases[] = {{6, true, 3}, {3, false, 6}, {4, true, 5}, {5, false, 4}};
    AudioList list;
    for (const Case& c : cases) {
        // The index is static, so it is set anew for each case; otherwise a case would start from
        // the previous one's result.
        AudioList::AudioIndex = c.start;
        if (c.increment) {
            list.IncrementAudioIndex();
        } else {
            list.DecrementAudioIndex();
        }
        EXPECT_EQ(AudioList::AudioIndex, c.expected) << "from " << c.start;
    }
}

// The order matters: Menu is called while Finished is still true from GameOver, so its check shows
// that the flag gets cleared.
TEST_F(StateRegistryTest, LifecycleSettersMoveTheFlags) {
    GameStatus::GamePlay();
    EXPECT_TRUE(GameStatus::Started);
    EXPECT_FALSE(GameStatus::Finished);
    GameStatus::GameOver();
    EXPECT_FALSE(GameStatus::Started);
    EXPECT_TRUE(GameStatus::Finished);
    GameStatus::Menu();
    EXPECT_FALSE(GameStatus::Started || GameStatus::Finished);
    GameStatus::Pause();
    EXPECT_EQ(world().time().timeScale, 0.0f);
    GameStatus::Resume();
    EXPECT_EQ(world().time().timeScale, 1.0f);
}

// Each half looks at the source 0.55 s after its first call. A clip of 0.5 s left alone has ended
// by then, while one restarted at 0.2 s runs until 0.7 s.
TEST_F(StateRegistryTest, ClickPlaysOnceWhilePlayingAndFrequentRestarts) {
    auto clip = engine::AudioClip::Silent("click", 0.5f);
    auto& source = Make("Audio1").AddComponent<engine::AudioSource>();
    source.clip = clip;
    AudioList::PlayAudio("Audio1");
    h().Advance(0.2f);
    AudioList::PlayAudio("Audio1"); // still playing: not restarted
    h().Advance(0.35f);
    EXPECT_FALSE(source.isPlaying()) << "the first play ends 0.5 s after it began";

    AudioList::PlayAudioFrequently("Audio1");
    h().Advance(0.2f);
    AudioList::PlayAudioFrequently("Audio1"); // restarted
    h().Advance(0.35f);
    EXPECT_TRUE(source.isPlaying()) << "the restart runs 0.5 s from the second call";
}

// Covers two failures: no object of that name, then an object without an AudioSource. ErrorCount
// accumulates, so 2 means one new error from the second call.
TEST_F(StateRegistryTest, PlayAudioOfAMissingObjectLogsAndGoesOn) {
    AudioList::PlayAudio("Audio7");
    EXPECT_EQ(h().ErrorCount(), 1);
    Make("Audio7");
    AudioList::PlayAudio("Audio7");
    EXPECT_EQ(h().ErrorCount(), 2);
}

TEST_F(StateRegistryTest, UpdateVolumeSetsActiveSourcesAndLeavesTheSetting) {
    auto& on = Make("On").AddComponent<engine::AudioSource>();
    auto& offObject = Make("Off");
    auto& off = offObject.AddComponent<engine::AudioSource>();
    // Deactivated before the update, so this source must keep its initial volume of 1.
    offObject.SetActive(false);
    GameStatus::UpdateVolume(0.2f);
    EXPECT_FLOAT_EQ(on.volume, 0.2f);
    EXPECT_FLOAT_EQ(off.volume, 1.0f);
    EXPECT_FLOAT_EQ(GameStatus::Volume, 1.0f);
}

// The Linux case replaces the last path component, the Android one does so on the persistent path,
// and the iPhone one drops two components and adds Documents. A data path without a slash is kept
// whole as the folder.
TEST_F(StateRegistryTest, SavePathSitsBesideTheDataFolder) {
    struct Case {
        engine::RuntimePlatform platform;
        const char* dataPath;
        const char* persistentPath;
        const char* expected;
    };
    const Case cases[] = {
        {engine::RuntimePlatform::LinuxPlayer, "/home/u/game/Data", "", "/home/u/game/a.txt"},
        {engine::RuntimePlatform::Android, "", "/storage/emulated/0/Android/data/app.id/files",
         "/storage/emulated/0/Android/data/app.id/a.txt"},
        {engine::RuntimePlatform::IPhonePlayer, "/var/app/Game.app/Data", "",
         "/var/app/Documents/a.txt"},
        {engine::RuntimePlatform::LinuxPlayer, "nodata", "", "nodata/a.txt"},
    };
    auto* platform = h().platform();
    // Stops the test here, since the loop dereferences the pointer.
    ASSERT_NE(platform, nullptr);
    for (const Case& c : cases) {
        platform->SetPlatform(c.platform);
        platform->SetDataPath(c.dataPath);
        platform->SetPersistentDataPath(c.persistentPath);
        EXPECT_EQ(GameStatus::GetSavePath("a.txt"), c.expected) << c.dataPath << c.persistentPath;
    }
}

// A Derived is also a Base, yet asking for Base on its object gives null. An object without the
// component and a name that does not exist give null as well.
TEST_F(StateRegistryTest, GetPassesOnlyTheExactType) {
    struct Base : engine::Behaviour {};
    struct Derived : Base {};
    Make("Exact").AddComponent<Base>();
    Make("Sub").AddComponent<Derived>();
    Make("Bare");
    EXPECT_NE(GameStatus::Get<Base>("Exact"), nullptr);
    EXPECT_EQ(GameStatus::Get<Base>("Sub"), nullptr);
    EXPECT_EQ(GameStatus::Get<Base>("Bare"), nullptr);
    EXPECT_EQ(GameStatus::Get<Base>("Nowhere"), nullptr);
}

} // namespace
} // namespace game::test
