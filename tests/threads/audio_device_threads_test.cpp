// A sound device opened on a worker thread while the world runs its frames: a world that ends
// with the open still under way waits for it and closes what it yields, and the crossing holds
// in every order (also run under ThreadSanitizer, the tsan preset).
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A device that holds `clip` for as long as it lives, so its end shows.
std::unique_ptr<AudioDevice> DeviceHolding(std::shared_ptr<const AudioClip> clip) {
    auto device = std::make_unique<HeadlessAudioDevice>();
    device->Play(0, clip, true, 1.0f, 1.0f, 0.0);
    return device;
}

TEST(AudioDeviceThreadsTest, AWorldThatEndsDuringTheOpenWaitsForItAndClosesTheDevice) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    auto clip = AudioClip::Silent("Splash", 2.0f);
    std::weak_ptr<const AudioClip> watch = clip;
    std::promise<std::unique_ptr<AudioDevice>> opening;
    std::optional<World> world;
    world.emplace();
    std::optional<CurrentWorldScope> scope(std::in_place, *world);
    auto& audio = world->AddSystem<AudioSystem>();
    audio.AwaitDevice(opening.get_future());
    auto& logo = world->CreateObject("Logo").AddComponent<AudioSource>();
    logo.clip = clip;
    logo.Play();
    for (int i = 0; i < 5; ++i)
        world->Step(kDt);
    EXPECT_TRUE(audio.awaitingDevice());

    // The open ends only once the world has begun to wait for it.
    std::thread worker([&opening, &log, held = clip]() mutable {
        while (!log->ContainsPart("waiting for the sound device to finish opening"))
            std::this_thread::yield();
        opening.set_value(DeviceHolding(std::move(held)));
    });
    clip.reset();
    scope.reset();
    world.reset();
    worker.join();
    EXPECT_TRUE(watch.expired()) << "the device that came in after the world ended was not closed";
    EXPECT_EQ(log->ErrorCount(), 0);
    Log::RemoveSink(log);
}

TEST(AudioDeviceThreadsTest, TheDeviceComesInOrTheWorldEndsInEveryOrder) {
    std::mt19937 random(12);
    int taken = 0;
    for (int round = 0; round < 200; ++round) {
        auto clip = AudioClip::Silent("Shot", 0.2f);
        std::weak_ptr<const AudioClip> watch = clip;
        const int spins = std::uniform_int_distribution<int>(0, 2000)(random);
        const int frames = std::uniform_int_distribution<int>(0, 3)(random);
        {
            World world;
            CurrentWorldScope scope(world);
            auto& audio = world.AddSystem<AudioSystem>();
            audio.AwaitDevice(std::async(std::launch::async, [spins, clip] {
                for (int i = 0; i < spins; ++i)
                    std::this_thread::yield();
                return DeviceHolding(clip);
            }));
            auto& shot = world.CreateObject("Gun").AddComponent<AudioSource>();
            shot.clip = clip;
            shot.loop = true;
            shot.Play();
            for (int i = 0; i < frames; ++i)
                world.Step(kDt);
            if (!audio.awaitingDevice()) {
                ++taken;
                EXPECT_TRUE(shot.isPlaying()) << "round " << round;
            }
        }
        clip.reset();
        EXPECT_TRUE(watch.expired()) << "round " << round;
    }
    RecordProperty("taken", taken);
}

} // namespace
} // namespace engine
