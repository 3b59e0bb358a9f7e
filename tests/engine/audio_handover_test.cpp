// A sound device that comes in after the world has started (opened on a worker in the app): the
// voices carry over where they are, a device that did not open leaves the silent one, and a world
// that ends first closes what came. The promise stands for the worker, so nothing here races.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioHandoverTest : public ::testing::Test {
protected:
    AudioHandoverTest() {
        Log::AddSink(log_);
        world_.emplace();
        scope_.emplace(*world_);
        audio_ = &world_->AddSystem<AudioSystem>();
        audio_->AwaitDevice(opening_.get_future());
    }
    ~AudioHandoverTest() override {
        opening_ = {}; // a test that stopped early must not leave the world waiting
        scope_.reset();
        world_.reset();
        Log::RemoveSink(log_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(kDt);
    }
    AudioSource& Source(const std::string& name, float seconds) {
        auto& source = world_->CreateObject(name).AddComponent<AudioSource>();
        source.clip = AudioClip::Silent(name, seconds);
        return source;
    }
    // The worker's open ends; the device is taken at the start of the next frame.
    HeadlessAudioDevice& Arrive() {
        auto device = std::make_unique<HeadlessAudioDevice>();
        HeadlessAudioDevice& arrived = *device;
        opening_.set_value(std::move(device));
        Frames(1);
        return arrived;
    }

    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
    std::promise<std::unique_ptr<AudioDevice>> opening_;
    std::optional<World> world_;
    std::optional<CurrentWorldScope> scope_;
    AudioSystem* audio_ = nullptr;
};

TEST_F(AudioHandoverTest, EveryVoiceGoesOnWhereItIs) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> before; // 12 frames after Play, before the arrival
        bool loop = false;
        float volume = 1.0f;
        bool playing, paused;
        double position; // on the new device, seconds of the clip
        float volumeThere = 1.0f;
    };
    // Played at frame 0 with a 0.5 s clip; the device comes in during frame 13.
    const Case cases[] = {
        {"playing", nullptr, false, 1.0f, true, false, 13.0 / 60, 1.0f},
        {"paused", [](AudioSource& s) { s.Pause(); }, false, 1.0f, false, true, 12.0 / 60, 1.0f},
        {"stopped", [](AudioSource& s) { s.Stop(); }, false, 1.0f, false, false, 0.0, 1.0f},
        {"quiet", nullptr, false, 0.25f, true, false, 13.0 / 60, 0.25f},
        {"muted", [](AudioSource& s) { s.mute = true; }, false, 1.0f, true, false, 13.0 / 60, 0.0f},
        {"looping", nullptr, true, 1.0f, true, false, 13.0 / 60, 1.0f},
    };
    std::vector<AudioSource*> sources;
    for (const Case& c : cases) {
        AudioSource& s = Source(c.what, 0.5f);
        s.loop = c.loop;
        s.volume = c.volume;
        s.Play();
        sources.push_back(&s);
    }
    Frames(12);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (cases[i].before)
            cases[i].before(*sources[i]);
    const AudioDevice* silent = &audio_->device();
    HeadlessAudioDevice& arrived = Arrive();
    ASSERT_NE(&audio_->device(), silent);
    ASSERT_EQ(&audio_->device(), &arrived);
    EXPECT_FALSE(audio_->awaitingDevice());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const VoiceId voice = sources[i]->voice();
        EXPECT_EQ(arrived.IsPlaying(voice), c.playing);
        EXPECT_EQ(sources[i]->isPlaying(), c.playing);
        EXPECT_EQ(arrived.IsPaused(voice), c.paused);
        EXPECT_NEAR(arrived.Position(voice), c.position, 1e-6);
        EXPECT_EQ(arrived.PlayCount(voice), c.playing || c.paused ? 1 : 0);
        if (c.playing) {
            EXPECT_FLOAT_EQ(arrived.Volume(voice), c.volumeThere);
        }
    }
    EXPECT_TRUE(log_->ContainsPart("5 voices carried over"));

    // The one-shots end in the frame they would have ended in on the silent device (30), the
    // loop plays on, the paused one holds until it resumes and then plays what it had left.
    Frames(16); // frame 29
    EXPECT_TRUE(sources[0]->isPlaying());
    Frames(1);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[3]->isPlaying());
    EXPECT_TRUE(sources[5]->isPlaying());
    Frames(120);
    EXPECT_TRUE(sources[5]->isPlaying());
    EXPECT_TRUE(arrived.IsPaused(sources[1]->voice()));
    sources[1]->UnPause();
    Frames(17);
    EXPECT_TRUE(sources[1]->isPlaying());
    Frames(1);
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FALSE(sources[2]->isPlaying());

    // Settings changed later reach the new device.
    sources[5]->loop = false;
    sources[5]->volume = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(arrived.Volume(sources[5]->voice()), 0.5f);
    Frames(30);
    EXPECT_FALSE(sources[5]->isPlaying());
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(AudioHandoverTest, AOneShotThatEndedBeforeTheDeviceCameStaysSilent) {
    AudioSource& shot = Source("Shot", 0.1f);
    shot.Play();
    Frames(6); // over in frame 6
    EXPECT_FALSE(shot.isPlaying());
    HeadlessAudioDevice& arrived = Arrive();
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_EQ(arrived.PlayCount(shot.voice()), 0);
    EXPECT_TRUE(log_->ContainsPart("0 voices carried over"));
    shot.Play(); // and plays there when asked again
    EXPECT_EQ(arrived.PlayCount(shot.voice()), 1);
    EXPECT_TRUE(shot.isPlaying());
}

TEST_F(AudioHandoverTest, PitchAndTheWholeOutputsPauseCarryOver) {
    AudioSource& spin = Source("Spin", 1.0f);
    spin.pitch = 2.0f; // half a second long
    spin.Play();
    Frames(12);
    audio_->device().SetAllPaused(true);
    HeadlessAudioDevice& arrived = Arrive();
    EXPECT_FLOAT_EQ(arrived.Pitch(spin.voice()), 2.0f);
    EXPECT_NEAR(arrived.Position(spin.voice()), 26.0 / 60, 1e-6); // 13 frames at twice the speed
    EXPECT_TRUE(arrived.allPaused());
    Frames(16); // frame 29 of the sound's 30
    EXPECT_TRUE(spin.isPlaying());
    Frames(1);
    EXPECT_FALSE(spin.isPlaying());
}

TEST_F(AudioHandoverTest, ADeviceThatDidNotOpenLeavesTheSilentOne) {
    AudioSource& logo = Source("Logo", 0.5f);
    logo.Play();
    Frames(3);
    const AudioDevice* silent = &audio_->device();
    opening_.set_value(nullptr); // Open logged why; nothing more to say
    Frames(1);
    EXPECT_EQ(&audio_->device(), silent);
    EXPECT_FALSE(audio_->awaitingDevice());
    EXPECT_TRUE(logo.isPlaying());
    Frames(26);
    EXPECT_FALSE(logo.isPlaying()); // on the silent device's clock, as before
    EXPECT_EQ(log_->Entries().size(), 0u);
}

TEST_F(AudioHandoverTest, AnOpenThatThrewIsOneErrorAndTheSilentDeviceStays) {
    const AudioDevice* silent = &audio_->device();
    opening_ = {}; // the worker went without a word: a broken promise
    Frames(2);
    EXPECT_EQ(&audio_->device(), silent);
    EXPECT_FALSE(audio_->awaitingDevice());
    EXPECT_EQ(log_->ErrorCount(), 1);
    EXPECT_TRUE(log_->ContainsPart("the sound device was not opened"));
}

TEST_F(AudioHandoverTest, AWorldThatEndsBeforeTakingTheDeviceClosesIt) {
    auto held = AudioClip::Silent("Held", 1.0f);
    std::weak_ptr<const AudioClip> watch = held;
    auto device = std::make_unique<HeadlessAudioDevice>();
    device->Play(0, held, true, 1.0f, 1.0f, 0.0); // the device keeps the clip while it lives
    held.reset();
    opening_.set_value(std::move(device));
    ASSERT_FALSE(watch.expired());
    scope_.reset();
    world_.reset(); // no frame ran: the device was ready but never taken
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(log_->ContainsPart("waiting for the sound device"));
}

TEST(HeadlessAudioDevicePartWay, StartsThatFarInAndEndsThatMuchSooner) {
    struct Case {
        double from;
        bool loop;
        int framesPlaying; // of a 0.5 s clip; -1: plays on
    };
    const Case cases[] = {{0.0, false, 30},         {0.25, false, 15}, {0.5, false, 0},
                          {2.0, false, 0},          {0.25, true, -1},  {-1.0, false, 30},
                          {std::nan(""), false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.loop ? " looping" : ""));
        HeadlessAudioDevice device;
        Time time;
        device.Play(0, AudioClip::Silent("Clip", 0.5f), c.loop, 1.0f, 1.0f, c.from);
        int frames = 0;
        while (device.IsPlaying(0) && frames < 200) {
            time.time += 1.0 / 60;
            device.Update(time);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesPlaying < 0 ? 200 : c.framesPlaying);
    }
}

} // namespace
} // namespace engine
