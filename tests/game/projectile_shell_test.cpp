// shell: a casing spawned and pushed the way a gun ejects one; it clinks once per impact while
// casing noise is on (read at each impact), stays silent otherwise, and is gone after waitTime.
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/state/game_status.h"
#include "game/weapons/shell.h"
#include "tests/game/game_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace game::test {
namespace {

using ClipList = std::vector<std::shared_ptr<const engine::AudioClip>>;

/// The casing template: body, collider, audio source and the shell component.
class CasingTemplate : public engine::ObjectTemplate {
public:
    // Build reads these settings at each spawn, so a test must change them before calling Eject; a
    // casing already spawned keeps what it was given.
    ClipList clips;
    float waitTime = 2.0f;
    // When false, the casing has no AudioSource at all and myAudioSource is left as the shell
    // component initialises it. Plays must not be used on such a casing.
    bool withSource = true;

    const std::string& name() const override { return name_; }
    engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent) const override {
        auto& casing = world.CreateObject("Casing", parent);
        casing.AddComponent<engine::Rigidbody>().SetMass(0.1f);
        casing.AddComponent<engine::BoxCollider>().SetSize({0.02f, 0.02f, 0.05f});
        auto& s = casing.AddComponent<shell>();
        s.waitTime = waitTime;
        s.shellsounds = clips;
        if (withSource)
            s.myAudioSource = &casing.AddComponent<engine::AudioSource>();
        return &casing;
    }

private:
    std::string name_ = "Casing";
};

class ShellTest : public GameFixture {
protected:
    // The floor box is 1 high and centred at y = -0.5, so its top lies at y = 0 and the eject
    // point is 1 m above it. The 90 degree turn about Y points the eject forward along world +X,
    // which is why the flight test looks at x.
    ShellTest() {
        auto& floor = Make("Floor");
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
        eject = &Make("ShellEject");
        eject->SetTag("ShellEject");
        eject->transform().SetLocalPosition({0, 1, 0});
        eject->transform().SetLocalEulerAngles({0, 90, 0});
        recipe.clips = {engine::AudioClip::Silent("Clink1", 0.1f),
                        engine::AudioClip::Silent("Clink2", 0.1f)};
    }

    /// Spawns a casing at the eject point with its rotation and pushes it, as a shot does (a
    /// gentle push, so that it lands on the floor: 1 m/s).
    engine::SceneObject* Eject(float shellOutForce = 5.0f) {
        // The push has to follow the spawn because the Rigidbody exists only once Build has run.
        // The returned pointer is valid only while the casing lives, so a test that outlasts
        // waitTime holds an ObjectRef instead.
        engine::SceneObject* casing = world().Instantiate(recipe, eject->transform().position(),
                                                          eject->transform().rotation());
        casing->GetComponent<engine::Rigidbody>()->AddForce(eject->transform().forward() *
                                                            shellOutForce);
        return casing;
    }
    // Number of times the casing's voice was started on the headless device. A source that never
    // played has no voice and counts as 0. The casing must have an AudioSource, and the cast
    // throws if the world runs on another kind of device.
    int Plays(engine::SceneObject& casing) {
        auto* source = casing.GetComponent<engine::AudioSource>();
        if (source->voice() == engine::AudioSource::kNoVoice)
            return 0;
        auto& device = dynamic_cast<engine::HeadlessAudioDevice&>(
            world().GetSystem<engine::AudioSystem>()->device());
        return device.PlayCount(source->voice());
    }
    /// Throws the casing up so that it lands once more.
    void Bounce(engine::SceneObject& casing) {
        // Replaces the whole velocity, so sideways drift stops too. At 3 m/s upward under ordinary
        // gravity the casing is back after about 0.6 s, so the 1 s advance holds the landing.
        casing.GetComponent<engine::Rigidbody>()->SetVelocity({0, 3, 0});
        h().Advance(1.0f);
    }

    CasingTemplate recipe;
    engine::SceneObject* eject = nullptr;
};

TEST_F(ShellTest, EjectedCasingFliesOffAlongTheEjectPointsForward) {
    engine::SceneObject* casing = Eject();
    h().Step(5);
    EXPECT_GT(casing->transform().position().x, 0.05f);
    EXPECT_EQ(casing->transform().rotation(), eject->transform().rotation())
        << "spawned with the eject point's rotation, no spin given";
}

// One row: the noise switch and the plays expected after a single landing.
struct NoiseCase {
    const char* name;
    bool shellNoise;
    int plays;
};

class ShellNoiseTest : public ShellTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(ShellNoiseTest, ClinksOnLandingOnlyWhileCasingNoiseIsOn) {
    GameStatus::ShellNoise = GetParam().shellNoise;
    engine::SceneObject* casing = Eject();
    h().Step();
    EXPECT_EQ(Plays(*casing), 0) << "no sound before it touches anything";
    // A fall from 1 m takes about 0.45 s, so one second covers the landing while staying inside
    // the default 2 s lifetime; the raw casing pointer is still good afterwards.
    h().Advance(1.0f);
    EXPECT_EQ(Plays(*casing), GetParam().plays);
    auto* source = casing->GetComponent<engine::AudioSource>();
    if (GetParam().plays > 0) {
        ASSERT_NE(source->clip, nullptr);
        // Either clip is accepted, because the choice between the two is not fixed by the test.
        EXPECT_TRUE(source->clip == recipe.clips[0] || source->clip == recipe.clips[1]);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Noise, ShellNoiseTest,
                         ::testing::Values(NoiseCase{"On", true, 1}, NoiseCase{"Off", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, EveryImpactClinksAndSwitchingNoiseOffSilencesTheNextOne) {
    // With a single clip left there is no choice to make, so the clip can be compared exactly
    // below.
    recipe.clips.resize(1);
    // The test runs for 4 s: the first landing and three bounces of 1 s each. The default 2 s
    // would destroy the casing midway and leave the pointer dangling.
    recipe.waitTime = 10.0f;
    engine::SceneObject* casing = Eject();
    h().Advance(1.0f);
    ASSERT_EQ(Plays(*casing), 1);
    Bounce(*casing);
    EXPECT_EQ(Plays(*casing), 2) << "once per impact";
    EXPECT_EQ(casing->GetComponent<engine::AudioSource>()->clip, recipe.clips[0]);
    GameStatus::ShellNoise = false; // already in flight
    Bounce(*casing);
    EXPECT_EQ(Plays(*casing), 2);
    // The silent landing is not made up for: only the next impact adds a play, taking the count
    // from 2 to 3.
    GameStatus::ShellNoise = true;
    Bounce(*casing);
    EXPECT_EQ(Plays(*casing), 3);
}

struct LifetimeCase {
    const char* name;
    float waitTime;
    float aliveAt; // seconds after the spawn at which it must still be there (< 0: none)
    float goneAt;  // seconds after the spawn by which it must be gone
};

class ShellLifetimeTest : public ShellTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(ShellLifetimeTest, VanishesAfterItsWaitTime) {
    // Runs with noise on and off because the lifetime must not depend on whether a clink was
    // played.
    for (bool noise : {true, false}) {
        GameStatus::ShellNoise = noise;
        recipe.waitTime = GetParam().waitTime;
        // An ObjectRef turns false once its object is destroyed, so it can be tested after the
        // casing has gone.
        engine::ObjectRef casing(Eject());
        float elapsed = 0.0f;
        if (GetParam().aliveAt >= 0.0f) {
            h().Advance(GetParam().aliveAt);
            elapsed = GetParam().aliveAt;
            EXPECT_TRUE(casing) << "noise " << noise;
        }
        // Advances only what remains: for "Default" that is 2.1 - 1.95 = 0.15 s, which brackets
        // the 2 s wait from both sides.
        h().Advance(GetParam().goneAt - elapsed);
        EXPECT_FALSE(casing) << "noise " << noise;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lifetimes, ShellLifetimeTest,
    ::testing::Values(LifetimeCase{"Default", 2.0f, 1.95f, 2.1f},
                      LifetimeCase{"Short", 0.5f, 0.45f, 0.6f},
                      // Gone at the end of its first frame (the frame after the spawn).
                      LifetimeCase{"Zero", 0.0f, -1.0f, 2.0f / 60.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Stricter than the "Zero" row above, which allows two frames: here the casing must exist right
// after the spawn and be gone after exactly one Step.
TEST_F(ShellTest, ZeroWaitTimeGoesAtTheEndOfItsFirstFrame) {
    recipe.waitTime = 0.0f;
    engine::ObjectRef casing(Eject());
    EXPECT_TRUE(casing);
    h().Step();
    EXPECT_FALSE(casing);
}

// Each row takes away just one of the two things needed for a clink, so the single error can only
// come from that one.
struct MissingCase {
    const char* name;
    bool withSource;
    bool withClips;
};

class ShellMissingTest : public ShellTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ShellMissingTest, NothingToPlayWithIsOneErrorPerCasing) {
    recipe.waitTime = 10.0f;
    recipe.withSource = GetParam().withSource;
    if (!GetParam().withClips)
        recipe.clips.clear();
    engine::SceneObject* casing = Eject();
    h().Advance(1.0f);
    // A second landing without anything to play must not add a second error; together with the
    // first advance this gives two impacts for one report.
    Bounce(*casing);
    EXPECT_EQ(h().ErrorCount(), 1);
    // The "NoSource" casing has no source to ask, so this check applies to "NoClips" only.
    if (auto* source = casing->GetComponent<engine::AudioSource>()) {
        EXPECT_FALSE(source->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Missing, ShellMissingTest,
                         ::testing::Values(MissingCase{"NoSource", false, true},
                                           MissingCase{"NoClips", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game::test
