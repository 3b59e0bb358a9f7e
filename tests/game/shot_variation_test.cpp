// Shots that differ: a gun with a ShotVariation plays its takes in turn, each shot with its own
// pitch and level drawn from the world's seeded generator, so one seed replays the same sounds.
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/shot_variation.h"
#include "tests/game/player_scene.h"

#include <cmath>
#include <vector>

namespace game::test {
namespace {

struct Heard {
    const engine::AudioClip* clip;
    float pitch, volume;
    bool operator==(const Heard&) const = default;
};

class ShotVariationTest : public PlayerFixture {
protected:
    void Arm() {
        Build({GunSpec{.chamber = 30, .single = false, .semi = true}});
        variation = &guns[0]->AddComponent<ShotVariation>();
        variation->takes = {takeA, takeB, takeC};
        FireModeSelector::SetMode(FireMode::Semi);
    }
    /// Fires `n` semi-automatic shots and records what the gun's source was given each time.
    std::vector<Heard> Shots(int n) {
        std::vector<Heard> out;
        auto* source = guns[0]->GetComponent<engine::AudioSource>();
        auto& device = static_cast<engine::HeadlessAudioDevice&>(
            world().GetSystem<engine::AudioSystem>()->device());
        for (int i = 0; i < n; ++i) {
            player().Fire();
            out.push_back({source->clip.get(), device.Pitch(source->voice()),
                           device.Volume(source->voice())});
        }
        return out;
    }

    std::shared_ptr<engine::AudioClip> takeA = engine::AudioClip::Silent("A", 0.2f);
    std::shared_ptr<engine::AudioClip> takeB = engine::AudioClip::Silent("B", 0.2f);
    std::shared_ptr<engine::AudioClip> takeC = engine::AudioClip::Silent("C", 0.2f);
    ShotVariation* variation = nullptr;
};

TEST_F(ShotVariationTest, TakesAlternateAndEveryShotDiffersWithinItsRanges) {
    Arm();
    world().random().Seed(11);
    const std::vector<Heard> heard = Shots(12);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::AudioClip* expected[] = {takeA.get(), takeB.get(), takeC.get()};
        EXPECT_EQ(heard[i].clip, expected[i % 3]);
        EXPECT_LE(std::abs(heard[i].pitch - 1.0f), 0.04f + 1e-6f);
        const float db = 20.0f * std::log10(heard[i].volume / variation->volume);
        EXPECT_LE(std::abs(db), 1.5f + 1e-4f);
        if (i > 0) {
            EXPECT_NE(heard[i].pitch, heard[i - 1].pitch);
            EXPECT_NE(heard[i].volume, heard[i - 1].volume);
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ShotVariationTest, OneSeedReplaysTheSameShotsAnotherDoesNot) {
    Arm();
    world().random().Seed(5);
    const std::vector<Heard> first = Shots(6);
    Rebuild({GunSpec{.chamber = 30, .single = false, .semi = true}});
    variation = &guns[0]->AddComponent<ShotVariation>();
    variation->takes = {takeA, takeB, takeC};
    FireModeSelector::SetMode(FireMode::Semi);
    world().random().Seed(5);
    EXPECT_EQ(Shots(6), first);
    world().random().Seed(6);
    player().ReloadChamber();
    EXPECT_NE(Shots(6), first);
}

TEST_F(ShotVariationTest, DrawsComeFromTheSharedGenerator) {
    Arm();
    world().random().Seed(3);
    engine::Random expected;
    expected.Seed(3);
    const float pitch = 1.0f + expected.Range(-0.04f, 0.04f);
    const float db = expected.Range(-1.5f, 1.5f);
    const Heard shot = Shots(1)[0];
    EXPECT_FLOAT_EQ(shot.pitch, pitch);
    EXPECT_NEAR(shot.volume, variation->volume * std::pow(10.0f, db / 20.0f), 1e-6f);
}

// The reload control plays the reload on the gun's source at its own pitch and the level the
// gun's source was given, whatever the shot before it drew.
TEST_F(ShotVariationTest, ReloadPlaysAtItsOwnPitchAndLevel) {
    Build({GunSpec{.chamber = 30, .single = false, .semi = true, .volume = 0.7f}});
    auto* source = guns[0]->GetComponent<engine::AudioSource>();
    variation = &guns[0]->AddComponent<ShotVariation>();
    variation->takes = {takeA, takeB, takeC};
    variation->levelRangeDb = 3.0f;
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    world().random().Seed(2);
    auto& device = static_cast<engine::HeadlessAudioDevice&>(
        world().GetSystem<engine::AudioSystem>()->device());
    for (int shot = 0; shot < 4; ++shot) {
        SCOPED_TRACE(shot);
        player().Fire();
        ASSERT_NE(device.Pitch(source->voice()), 1.0f) << "the shot was not varied";
        handler->Reload();
        EXPECT_EQ(source->clip, reloadSound);
        EXPECT_FLOAT_EQ(device.Pitch(source->voice()), 1.0f);
        EXPECT_FLOAT_EQ(device.Volume(source->voice()), 0.7f);
        LetClipsEnd(); // shots are refused while the reload plays
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ShotVariationTest, EdgeSettings) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<const engine::AudioClip>> takes;
        float pitchRange, levelRangeDb, volume;
        const engine::AudioClip* clip; // what the source plays
        bool drawsNothing;
    };
    auto gunClip = engine::AudioClip::Silent("Gun", 0.2f);
    const Case cases[] = {
        // No takes: the clip the gun set, still varied.
        {"no takes", {}, 0.04f, 1.5f, 0.84f, gunClip.get(), false},
        // No ranges: every shot the same, and the shared sequence untouched.
        {"no variation", {takeA}, 0.0f, 0.0f, 0.84f, takeA.get(), true},
        // Negative ranges count as none.
        {"negative ranges", {takeA}, -1.0f, -3.0f, 0.84f, takeA.get(), true},
        // A loud base level is held at full volume.
        {"loud base", {takeA}, 0.0f, 6.0f, 1.0f, takeA.get(), false},
        // An empty slot keeps the clip the gun set.
        {"empty take", {nullptr}, 0.04f, 1.5f, 0.84f, gunClip.get(), false},
    };
    auto& object = Make("Gun");
    auto& source = object.AddComponent<engine::AudioSource>();
    auto& v = object.AddComponent<ShotVariation>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.takes = c.takes;
        v.pitchRange = c.pitchRange;
        v.levelRangeDb = c.levelRangeDb;
        v.volume = c.volume;
        engine::Random random, untouched;
        for (int shot = 0; shot < 2; ++shot) {
            source.clip = gunClip;
            v.Vary(source, random);
            EXPECT_EQ(source.clip.get(), c.clip);
            EXPECT_LE(source.volume, 1.0f);
            if (c.drawsNothing) {
                EXPECT_EQ(source.pitch, 1.0f);
                EXPECT_EQ(source.volume, c.volume);
            }
        }
        EXPECT_EQ(random.Value() == untouched.Value(), c.drawsNothing);
    }
}

} // namespace
} // namespace game::test
