// Listing a template folder at start-up: from the content index the build writes (a phone's
// path: the folder under the index's root does not exist on disk) and from the real folder (a
// developer's tree), and reading the index itself.
#include "engine/platform/content_index.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// The build's index, rooted at the build folder, where no templates/ folder exists.
const std::string kIndexRoot = GUNSTAND_BINARY_DIR;

void BM_ContentIndexLoad(benchmark::State& state) {
    for (auto _ : state) {
        ContentIndex index;
        benchmark::DoNotOptimize(index.Load(kIndexRoot));
    }
}
BENCHMARK(BM_ContentIndexLoad);

void BM_ListTemplatesFromIndex(benchmark::State& state) {
    ContentIndex index;
    if (!index.Load(kIndexRoot)) {
        state.SkipWithError("no content-index.txt in the build folder");
        return;
    }
    const std::string folder = kIndexRoot + "/guns";
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFolder(folder, ".json", &index, "bench"));
}
BENCHMARK(BM_ListTemplatesFromIndex);

void BM_ListTemplatesFromFolder(benchmark::State& state) {
    const std::string folder = GUNSTAND_SOURCE_DIR "/content/guns";
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFolder(folder, ".json", nullptr, "bench"));
}
BENCHMARK(BM_ListTemplatesFromFolder);

} // namespace
