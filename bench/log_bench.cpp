// The log path a running game takes: a line written to the run's file, a repeated line folded
// into its count, and a line past the file's cap (left out). Allocation counts per line are
// reported as counters.
#include "bench/alloc_counter.h"
#include "engine/core/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// A log file of its own in the temporary folder, attached as the only sink.
struct LogFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("gunstand-log-bench-" + std::to_string(::getpid()) + ".log"))
                           .string();
    std::shared_ptr<engine::FileSink> sink;
    explicit LogFile(std::uint64_t maxBytes = engine::FileSink::kMaxBytes) {
        engine::Log::ClearSinks();
        sink = std::make_shared<engine::FileSink>(path, maxBytes);
        engine::Log::AddSink(sink);
    }
    ~LogFile() {
        engine::Log::RemoveSink(sink);
        sink.reset();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        engine::Log::UseConsole(true);
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                           static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}

// Two lines taking turns, so none is folded: each one reaches the file.
void BM_LogDistinctLines(benchmark::State& state) {
    LogFile file(std::uint64_t{1} << 40);
    const std::string lines[2] = {"sdk: secondary load of Interstitial_Android (personalised)",
                                  "sdk: secondary load of Rewarded_Android (personalised)"};
    int i = 0;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        engine::Log::Info(lines[++i & 1]);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogDistinctLines);

// The same line again and again (a failure that repeats every frame): counted, not written.
void BM_LogRepeatedLine(benchmark::State& state) {
    LogFile file;
    const std::string line = "Error showing Ad Unit Interstitial_Android: NetworkError";
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        engine::Log::Warning(line);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogRepeatedLine);

// Lines past the run's cap: one line said so, the rest cost only the check.
void BM_LogPastTheCap(benchmark::State& state) {
    LogFile file(4096);
    for (int i = 0; i < 200; ++i)
        engine::Log::Info("filler line " + std::to_string(i));
    const std::string lines[2] = {"after the cap: one", "after the cap: two"};
    int i = 0;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        engine::Log::Info(lines[++i & 1]);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogPastTheCap);

} // namespace
