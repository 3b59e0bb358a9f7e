// The preferences store: a save (one changed setting, written atomically and flushed to disk, as
// a tap on a setting does) and the per-frame reads the game makes. Allocation counts per
// iteration are reported as counters (0 expected on the read path).
#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A store the size of the game's: a dozen settings.
struct PrefsFolder {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("gunstand-prefs-bench-" + std::to_string(::getpid())))
                          .string();
    PrefsFolder() {
        engine::Log::ClearSinks();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Preferences prefs(dir);
        for (int i = 0; i < 12; ++i)
            prefs.SetInt("Setting" + std::to_string(i), i);
        prefs.SetString("Consent", "granted");
    }
    ~PrefsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Log::UseConsole(true);
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                           static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}

void BM_PreferencesSave(benchmark::State& state) {
    PrefsFolder folder;
    engine::Preferences prefs(folder.dir);
    int value = 0;
    for (auto _ : state)
        prefs.SetInt("Vib", ++value & 1);
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);

// What a frame asks of the store (the HUD and the settings read their toggles).
void BM_PreferencesFrameReads(benchmark::State& state) {
    PrefsFolder folder;
    engine::Preferences prefs(folder.dir);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.GetInt("Setting3", 0));
        benchmark::DoNotOptimize(prefs.GetFloat("Setting7", 0.0f));
        benchmark::DoNotOptimize(prefs.revision());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PreferencesFrameReads);

} // namespace
