// The minigun's motor follows its barrel: spin-up when the barrel starts, the loop once up to
// speed, the run-down when it stops (also mid spin-up), silence when the gun is put away.
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/spin_sound.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using Phase = SpinSound::Phase;

// Turns a motor sound on and off through the barrel component beside it, then reads back the phase
// and the clip on the shared audio source. The barrel's enabled flag is the input, and a harness
// step must follow each change before the sound is checked. Waits are measured against the three
// clip lengths, so the two have to change together.
class SpinSoundTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gun = &Make("Gun11");
        auto& barrels = Make("Barrels", gun);
        barrel = &barrels.AddComponent<MinigunBarrel>();
        // Disabled before the first step, so each test starts from a barrel at rest.
        barrel->SetEnabled(false);
        source = &barrels.AddComponent<engine::AudioSource>();
        spin = &barrels.AddComponent<SpinSound>();
        spin->spinUp = up;
        spin->spin = loop;
        spin->spinDown = down;
        h().Step();
    }
    // A stopped source may still hold its last clip, so this gives null unless it is playing; one
    // comparison then covers both facts.
    const engine::AudioClip* Playing() {
        return source->isPlaying() ? source->clip.get() : nullptr;
    }

    std::shared_ptr<engine::AudioClip> up = engine::AudioClip::Silent("Up", 0.5f);
    std::shared_ptr<engine::AudioClip> loop = engine::AudioClip::Silent("Loop", 0.6f);
    std::shared_ptr<engine::AudioClip> down = engine::AudioClip::Silent("Down", 1.0f);
    engine::SceneObject* gun = nullptr;
    MinigunBarrel* barrel = nullptr;
    engine::AudioSource* source = nullptr;
    SpinSound* spin = nullptr;
};

TEST_F(SpinSoundTest, UpLoopAndDown) {
    EXPECT_EQ(Playing(), nullptr);
    barrel->SetEnabled(true);
    h().Step();
    EXPECT_EQ(spin->phase(), Phase::SpinningUp);
    EXPECT_EQ(Playing(), up.get());
    // 0.05 s past the end of the 0.5 s spin-up clip.
    h().Advance(0.55f);
    EXPECT_EQ(spin->phase(), Phase::Spinning);
    EXPECT_EQ(Playing(), loop.get());
    EXPECT_TRUE(source->loop);
    h().Advance(2.0f); // loops on for as long as the barrel turns
    EXPECT_EQ(Playing(), loop.get());
    barrel->SetEnabled(false);
    h().Step();
    EXPECT_EQ(spin->phase(), Phase::SpinningDown);
    EXPECT_EQ(Playing(), down.get());
    EXPECT_FALSE(source->loop);
    // Just longer than the 1 s run-down clip, which must end without looping.
    h().Advance(1.05f);
    EXPECT_EQ(spin->phase(), Phase::Still);
    EXPECT_EQ(Playing(), nullptr);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(SpinSoundTest, ReleasedMidSpinUpRunsDownAndAPressMidRunDownSpinsUpAgain) {
    barrel->SetEnabled(true);
    // Only 0.2 s of the 0.5 s spin-up has played, so the release cuts it short.
    h().Advance(0.2f);
    barrel->SetEnabled(false);
    h().Step();
    EXPECT_EQ(Playing(), down.get());
    h().Advance(0.3f);
    barrel->SetEnabled(true);
    h().Step();
    EXPECT_EQ(spin->phase(), Phase::SpinningUp);
    EXPECT_EQ(Playing(), up.get());
}

TEST_F(SpinSoundTest, PutAwayIsSilentAndStillWhenShownAgain) {
    barrel->SetEnabled(true);
    // Longer than the 0.5 s spin-up, so the loop is what gets silenced.
    h().Advance(0.7f);
    ASSERT_EQ(Playing(), loop.get());
    gun->SetActive(false);
    h().Step();
    EXPECT_EQ(Playing(), nullptr);
    // Changed while the gun is inactive: showing it again must not play a late run-down.
    barrel->SetEnabled(false); // the trigger was let go meanwhile
    gun->SetActive(true);
    h().Step();
    EXPECT_EQ(spin->phase(), Phase::Still);
    EXPECT_EQ(Playing(), nullptr);
}

TEST_F(SpinSoundTest, WithoutABarrelOneErrorAndNothingPlays) {
    auto& bare = Make("Bare");
    bare.AddComponent<SpinSound>().spinUp = up;
    h().Step();
    // A second step would expose an error logged every frame.
    h().Step();
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
