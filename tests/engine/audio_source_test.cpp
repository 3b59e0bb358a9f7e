// AudioSource on the headless device, stepped at a fixed 1/60 s: how long a sound plays, what
// Play, loop, pause and the settings do, and what happens without a clip or a source.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

// Runs sounds against a simulated clock: a test starts a source, steps the world by whole frames,
// then reads the outcome from the source or, through its voice id, from the device. Play, Pause
// and Stop show at once, while a volume or mute changed during playback is checked only after a
// further frame. With a 0.5 s clip a sound lasts 30 frames, so the tests look at frame 29 and
// frame 30 to pin the end to one frame. Errors are counted in a memory log sink.
constexpr float kDt = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
protected:
    // The members already exist here, so the sink collects what is logged from this point on, not
    // what building the world logged.
    void SetUp() override {
        Log::AddSink(log_);
        source_.clip = AudioClip::Silent("Shot", 0.5f);
    }
    void TearDown() override { Log::RemoveSink(log_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_.Step(kDt);
    }
    // The downcast holds because no test here hands the system another device; on any other device
    // type it would be undefined behaviour.
    HeadlessAudioDevice& device() { return static_cast<HeadlessAudioDevice&>(audio_.device()); }

    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
    // Declaration order matters: the scope and the references below are initialised from the
    // world, and the scope is destroyed before the world it names.
    World world_;
    CurrentWorldScope scope_{world_};
    AudioSystem& audio_ = world_.AddSystem<AudioSystem>();
    SceneObject& camera_ = world_.CreateObject("Main Camera");
    AudioSource& source_ = camera_.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysForTheClipsLength) {
    EXPECT_FALSE(source_.isPlaying());
    source_.Play();
    EXPECT_TRUE(source_.isPlaying()); // at once, before any frame
    Frames(29);
    EXPECT_TRUE(source_.isPlaying());
    Frames(1); // 0.5 s: over, in the frame a Wait(0.5f) started with it resumes
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
    source_.Play();
    Frames(20);
    EXPECT_NEAR(device().Position(source_.voice()), 20.0 / 60.0, 1e-4);
    source_.Play();
    EXPECT_DOUBLE_EQ(device().Position(source_.voice()), 0.0);
    Frames(29);
    EXPECT_TRUE(source_.isPlaying());
    Frames(1);
    EXPECT_FALSE(source_.isPlaying());
    // Both plays are counted on the same voice, so a restart does not take a new one.
    EXPECT_EQ(device().PlayCount(source_.voice()), 2);
}

TEST_F(AudioSourceTest, SwappedClipIsPlayedFromItsStart) {
    source_.Play();
    Frames(10);
    source_.clip = AudioClip::Silent("Reload", 2.0f);
    source_.Play();
    // 61 frames are about 1.02 s, between the old clip's 0.5 s and the new one's 2 s.
    Frames(1 + 60);
    EXPECT_TRUE(source_.isPlaying()); // past the first clip's length, within the second's
}

TEST_F(AudioSourceTest, LoopPlaysUntilSwitchedOffThenEndsWithThePass) {
    source_.loop = true;
    source_.Play();
    // 600 frames are 10 s, exactly 20 passes of the 0.5 s clip.
    Frames(600);
    EXPECT_TRUE(source_.isPlaying());
    Frames(6); // 0.1 s into the 21st pass
    source_.loop = false;
    Frames(20); // 0.433 s into it
    EXPECT_TRUE(source_.isPlaying());
    // Now 32 frames into a pass of 30: clearing loop let the pass finish rather than cutting it at
    // frame 6.
    Frames(6);
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioSourceTest, NoClipIsNeverPlayingAndReportsOnce) {
    source_.clip = nullptr;
    source_.Play();
    source_.Play();
    EXPECT_FALSE(source_.isPlaying());
    Frames(1);
    EXPECT_FALSE(source_.isPlaying());
    EXPECT_EQ(log_->ErrorCount(), 1);

    // Emptying the clip of a playing source: it has nothing to be playing.
    source_.clip = AudioClip::Silent("Shot", 1.0f);
    source_.Play();
    source_.clip = nullptr;
    // No frame runs in between, so the answer must follow the source's present clip and not wait
    // for the device.
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioSourceTest, InstancesOfOneObjectReportAMissingClipOnceBetweenThem) {
    // A hundred casings whose clink could not be loaded: one line, not a hundred.
    for (int i = 0; i < 100; ++i) {
        auto& casing = world_.CreateObject("Casing").AddComponent<AudioSource>();
        casing.Play();
    }
    world_.CreateObject("Shell").AddComponent<AudioSource>().Play();
    // One error for the hundred objects named Casing and one for Shell.
    EXPECT_EQ(log_->ErrorCount(), 2);
}

TEST_F(AudioSourceTest, FollowsScaledTime) {
    source_.Play();
    Frames(10);
    world_.time().timeScale = 0.0f;
    // At scale 0 the sound stands still but still counts as playing, unlike a paused one.
    Frames(600);
    EXPECT_TRUE(source_.isPlaying());
    world_.time().timeScale = 2.0f;
    Frames(9); // 10/60 + 18/60 s
    EXPECT_TRUE(source_.isPlaying());
    Frames(1); // 30/60 s
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioSourceTest, StopPauseAndUnPause) {
    source_.Play();
    Frames(10);
    source_.Pause();
    EXPECT_FALSE(source_.isPlaying());
    // A second passes while paused, longer than the clip, and none of it counts: 10 frames before
    // plus 19 after make 29.
    Frames(60);
    source_.UnPause();
    EXPECT_TRUE(source_.isPlaying());
    Frames(19); // 29/60 s of playing time
    EXPECT_TRUE(source_.isPlaying());
    source_.Stop();
    EXPECT_FALSE(source_.isPlaying());
    source_.UnPause(); // nothing to resume
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheDevice) {
    source_.volume = 0.25f;
    source_.Play();
    EXPECT_FLOAT_EQ(device().Volume(source_.voice()), 0.25f);
    source_.mute = true;
    Frames(1);
    EXPECT_FLOAT_EQ(device().Volume(source_.voice()), 0.0f);
    // Muting only silences the voice; its clock runs on.
    EXPECT_TRUE(source_.isPlaying());
    source_.mute = false;
    source_.volume = 3.0f;
    Frames(1);
    // A volume of 3 is limited to 1 on its way to the device.
    EXPECT_FLOAT_EQ(device().Volume(source_.voice()), 1.0f);
}

TEST_F(AudioSourceTest, PitchIsTakenAtPlayAndChangesTheLength) {
    struct Case {
        float pitch, given;
        int framesPlaying; // of a 0.5 s clip at 60 frames a second
    };
    // The pitch is held between 0.25 and 4, and NaN becomes 1. The length is 30 frames divided by
    // the pitch given: 30 / 0.25 = 120, and 30 / 4 = 7.5, which ends in frame 8.
    const Case cases[] = {
        {1.0f, 1.0f, 30},   {1.25f, 1.25f, 24}, {0.5f, 0.5f, 60},
        {0.0f, 0.25f, 120}, {10.0f, 4.0f, 8},   {std::nanf(""), 1.0f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        source_.pitch = c.pitch;
        source_.Play();
        EXPECT_FLOAT_EQ(device().Pitch(source_.voice()), c.given);
        source_.pitch = 1.0f; // a change while playing waits for the next Play
        Frames(c.framesPlaying - 1);
        EXPECT_TRUE(source_.isPlaying());
        Frames(1);
        EXPECT_FALSE(source_.isPlaying());
    }
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
    source_.Play();
    source_.SetEnabled(false);
    EXPECT_FALSE(source_.isPlaying());
    // Set while the source is disabled, so the enabling below is what starts the sound.
    source_.playOnAwake = true;
    source_.SetEnabled(true);
    EXPECT_TRUE(source_.isPlaying());
    // Deactivating the object stops its source just as disabling the component does.
    camera_.SetActive(false);
    EXPECT_FALSE(source_.isPlaying());
}

TEST_F(AudioSourceTest, SourcesGetTheirOwnVoicesAndGiveThemBack) {
    auto& casing = world_.CreateObject("Casing").AddComponent<AudioSource>();
    casing.clip = AudioClip::Silent("Clink", 0.1f);
    source_.Play();
    casing.Play();
    EXPECT_NE(source_.voice(), casing.voice());
    EXPECT_EQ(audio_.voiceCount(), 2u);
    // 11 frames outlast the 0.1 s clink, which takes 6, but not the 0.5 s shot.
    Frames(1 + 10);
    EXPECT_FALSE(casing.isPlaying());
    EXPECT_TRUE(source_.isPlaying()); // one voice ending leaves the other alone
    world_.Destroy(&casing.gameObject());
    // The count is read after a frame has run, so the destroyed source has given its voice back by
    // then.
    Frames(1);
    EXPECT_EQ(audio_.voiceCount(), 1u);

    auto& next = world_.CreateObject("Casing").AddComponent<AudioSource>();
    next.clip = AudioClip::Silent("Clink", 0.1f);
    next.Play();
    EXPECT_EQ(audio_.voiceCount(), 2u);
    EXPECT_TRUE(source_.isPlaying());
}

// Uses its own world, since the fixture's has an AudioSystem.
TEST(AudioSourceWithoutSystem, PlayReportsTheMissingSystemOnce) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    World world;
    CurrentWorldScope scope(world);
    auto& source = world.CreateObject("Gun").AddComponent<AudioSource>();
    source.clip = AudioClip::Silent("Shot", 1.0f);
    source.Play();
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log->ErrorCount(), 1);
    Log::RemoveSink(log);
}

TEST(AudioClipTest, LengthFromFramesAndRate) {
    // A frame holds one sample per channel: 22050 frames a second times 2 channels times 3 s gives
    // 132300 samples but 66150 frames.
    AudioClip stereo("Stereo", 22050, 2, std::vector<std::int16_t>(22050 * 2 * 3, 0));
    EXPECT_EQ(stereo.frames(), 22050u * 3);
    EXPECT_FLOAT_EQ(stereo.length(), 3.0f);
    // 0.01 s at 44100 Hz is 441 frames, and 44100 / 441 gives a period of 100 samples. The wave
    // starts at zero and first peaks at sample 25, at the largest 16-bit value.
    auto tone = AudioClip::Tone("Beep", 441.0f, 0.01f, 1.0f, 44100);
    ASSERT_EQ(tone->frames(), 441u);
    EXPECT_EQ(tone->samples()[0], 0);
    EXPECT_EQ(tone->samples()[25], 32767); // a quarter period of 100 samples
}

} // namespace
} // namespace engine
