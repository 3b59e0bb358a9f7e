// The sound device that opens on a worker: what a frame pays while it is awaited (the audio
// system's input phase asking the future), and the frame it comes in, carrying N playing voices
// over to the new device.
//
// Counters: "allocs/frame" while awaiting (the target is 0).
#include "bench/alloc_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

void PlaySources(World& world, int count) {
    auto clip = AudioClip::Silent("Loop", 1.0f);
    for (int i = 0; i < count; ++i) {
        auto& source = world.CreateObject("Source" + std::to_string(i)).AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.Play();
    }
}

void BM_AudioInputAwaitingTheDevice(benchmark::State& state) {
    World world;
    CurrentWorldScope scope(world);
    auto& audio = world.AddSystem<AudioSystem>();
    std::promise<std::unique_ptr<AudioDevice>> opening;
    audio.AwaitDevice(opening.get_future());
    PlaySources(world, 8);
    world.Step(kDt);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        audio.OnInput(world);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    opening.set_value(nullptr);
}
BENCHMARK(BM_AudioInputAwaitingTheDevice);

void BM_AudioDeviceComesIn(benchmark::State& state) {
    Log::UseConsole(false); // one "came in" line per iteration
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            CurrentWorldScope scope(world);
            auto& audio = world.AddSystem<AudioSystem>();
            std::promise<std::unique_ptr<AudioDevice>> opening;
            audio.AwaitDevice(opening.get_future());
            PlaySources(world, static_cast<int>(state.range(0)));
            world.Step(kDt);
            opening.set_value(std::make_unique<HeadlessAudioDevice>());
            state.ResumeTiming();
            audio.OnInput(world);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    Log::UseConsole(true);
}
BENCHMARK(BM_AudioDeviceComesIn)->Arg(1)->Arg(32);

} // namespace
