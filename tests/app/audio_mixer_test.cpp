// The SDL mixer on the dummy driver (real time, silent): a clip started part-way plays the tail
// of its bytes and ends that much sooner, a paused voice tells where it holds, and the device
// opened on a worker thread comes into a running world with its voices (or, when no driver
// opens, leaves the world on the silent device).
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/audio/sdl/sdl_mixer_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace engine {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Polls the mixer (as the frame loop does) until `done` or ten seconds have passed.
template <class Done>
bool PollUntil(sdl::SdlMixerDevice& mixer, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Time time;
    while (!done() && std::chrono::steady_clock::now() < until) {
        mixer.Update(time);
        SDL_Delay(5);
    }
    return done();
}

TEST_F(AudioMixerTest, AClipStartedPartWayPlaysItsTailAndEndsThatMuchSooner) {
    auto mixer = sdl::SdlMixerDevice::Open();
    ASSERT_NE(mixer, nullptr) << "the dummy sound driver did not open";
    auto clip = AudioClip::Tone("Logo", 440.0f, 3.0f);
    mixer->Play(0, clip, false, 1.0f, 1.0f, 0.0);
    mixer->Play(1, clip, false, 1.0f, 1.0f, 2.0);
    ASSERT_TRUE(mixer->IsPlaying(0));
    ASSERT_TRUE(mixer->IsPlaying(1));
    EXPECT_EQ(mixer->chunkCount(), 1u) << "the tail is a view of the one converted chunk";
    EXPECT_EQ(mixer->tailCount(), 1);
    const Mix_Chunk* whole = Mix_GetChunk(0);
    const Mix_Chunk* tail = Mix_GetChunk(1);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_NEAR(static_cast<double>(tail->alen) / whole->alen, 1.0 / 3.0, 1e-3);
    EXPECT_EQ(tail->abuf, whole->abuf + (whole->alen - tail->alen));
    EXPECT_GE(mixer->Position(1), 2.0 - 1e-3);
    EXPECT_LT(mixer->Position(1), 3.0);

    // One second of sound left against three: the mixer runs both channels together, so the
    // tail ends first however busy this machine is.
    ASSERT_TRUE(PollUntil(*mixer, [&] { return !mixer->IsPlaying(1); }));
    EXPECT_TRUE(mixer->IsPlaying(0)) << "the part-way start did not end sooner";
    mixer->Update(Time{}); // the next frame's
    EXPECT_EQ(mixer->tailCount(), 0) << "the ended tail was not freed";
    ASSERT_TRUE(PollUntil(*mixer, [&] { return !mixer->IsPlaying(0); }));
}

TEST_F(AudioMixerTest, ALoopStartedPartWayGoesOnOverTheWholeClip) {
    auto mixer = sdl::SdlMixerDevice::Open();
    ASSERT_NE(mixer, nullptr);
    auto clip = AudioClip::Tone("Spin", 220.0f, 0.3f);
    mixer->Play(0, clip, true, 1.0f, 1.0f, 0.7); // 0.1 s into its third pass
    ASSERT_NE(Mix_GetChunk(0), nullptr);
    const int tailBytes = Mix_GetChunk(0)->alen;
    EXPECT_GE(mixer->Position(0), 0.1 - 1e-3);
    EXPECT_LT(mixer->Position(0), 0.3);
    ASSERT_TRUE(PollUntil(*mixer, [&] { return mixer->tailCount() == 0; }));
    ASSERT_TRUE(mixer->IsPlaying(0));
    ASSERT_NE(Mix_GetChunk(0), nullptr);
    EXPECT_NEAR(static_cast<double>(tailBytes) / Mix_GetChunk(0)->alen, 2.0 / 3.0, 1e-2);
    mixer->Stop(0);
    EXPECT_FALSE(mixer->IsPlaying(0));
}

TEST_F(AudioMixerTest, APausedVoiceHoldsItsPositionAndStoppingFreesItsTail) {
    auto mixer = sdl::SdlMixerDevice::Open();
    ASSERT_NE(mixer, nullptr);
    mixer->Play(3, AudioClip::Tone("Reload", 330.0f, 2.0f), false, 0.5f, 1.0f, 1.5);
    mixer->SetPaused(3, true);
    EXPECT_TRUE(mixer->IsPaused(3));
    EXPECT_FALSE(mixer->IsPlaying(3));
    const double held = mixer->Position(3);
    EXPECT_GE(held, 1.5 - 1e-3);
    SDL_Delay(50);
    EXPECT_DOUBLE_EQ(mixer->Position(3), held);
    mixer->SetAllPaused(true);
    mixer->SetAllPaused(false); // the whole output resuming leaves a voice paused on its own
    EXPECT_TRUE(mixer->IsPaused(3));
    EXPECT_EQ(Mix_Paused(3), 1);
    mixer->Stop(3);
    EXPECT_FALSE(mixer->IsPaused(3));
    EXPECT_EQ(mixer->tailCount(), 0);
}

TEST_F(AudioMixerTest, TheDeviceOpenedOnAWorkerTakesOverTheWorldsVoices) {
    test::Harness h(test::Harness::Systems::None);
    auto& audio = h.world().AddSystem<AudioSystem>();
    auto& loop = h.world().CreateObject("Barrels").AddComponent<AudioSource>();
    loop.clip = AudioClip::Tone("SpinLoop", 110.0f, 0.5f);
    loop.loop = true;
    loop.volume = 0.5f;
    loop.Play();
    auto& logo = h.world().CreateObject("Logo").AddComponent<AudioSource>();
    logo.clip = AudioClip::Tone("Splash", 440.0f, 2.0f);
    logo.Play();
    h.Step(30);
    logo.Pause(); // half a second in
    // Opened on the worker and handed over when it is ready, so it comes in on the next frame
    // (31, whatever the worker's speed): the loop is then mid-pass. Had it come in on a frame
    // that ends a pass (every 30th), the loop would start whole and need no tail.
    PendingAudioDevice pending = sdl::SdlMixerDevice::OpenInBackground();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    audio.AwaitDevice(std::move(pending));
    h.Step(1);
    ASSERT_FALSE(audio.awaitingDevice());
    auto* mixer = dynamic_cast<sdl::SdlMixerDevice*>(&audio.device());
    ASSERT_NE(mixer, nullptr) << "the dummy driver's mixer did not come in";
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(Mix_Volume(static_cast<int>(loop.voice()), -1), MIX_MAX_VOLUME / 2);
    EXPECT_TRUE(mixer->IsPaused(logo.voice()));
    EXPECT_NEAR(mixer->Position(logo.voice()), 0.5, 2e-3);
    // Both go on part-way: the loop mid-pass, the logo sound where it was paused.
    EXPECT_EQ(mixer->tailCount(), 2);
    EXPECT_TRUE(h.log().ContainsPart("audio: mixing at"));
    EXPECT_TRUE(h.log().ContainsPart("2 voices carried over"));
    logo.UnPause();
    EXPECT_TRUE(logo.isPlaying());
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(AudioMixerTest, NoDriverLeavesTheWorldOnTheSilentDevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::Harness h(test::Harness::Systems::None);
    auto& audio = h.world().AddSystem<AudioSystem>();
    audio.AwaitDevice(sdl::SdlMixerDevice::OpenInBackground());
    auto& logo = h.world().CreateObject("Logo").AddComponent<AudioSource>();
    logo.clip = AudioClip::Silent("Splash", 1.0f);
    logo.loop = true; // however many frames the failed open takes
    logo.Play();
    ASSERT_TRUE(h.StepUntil([&] { return !audio.awaitingDevice(); }));
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(dynamic_cast<HeadlessAudioDevice*>(&audio.device()), nullptr);
    EXPECT_TRUE(logo.isPlaying());
    EXPECT_TRUE(h.log().ContainsPart("audio: no sound device"));
    EXPECT_FALSE(h.log().ContainsPart("carried over"));
    EXPECT_EQ(h.ErrorCount(), 0);
}

} // namespace
} // namespace engine
