// The run's summary line: see summary_line.h.
#include "app/summary_line.h"

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <cstdio>

namespace app {

// Names the scene a run ended in and puts out its closing line. A world without a scene manager
// and an empty active name both give `started`.
std::string EndingScene(const engine::World& world, const std::string& started) {
    const auto* scenes = world.GetSystem<engine::SceneManager>();
    return scenes && !scenes->activeSceneName().empty() ? scenes->activeSceneName() : started;
}

void PrintSummary(const Options& options, const std::string& line) {
    engine::Log::Info(line);
    if (!options.verbose) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Pushes the line out at once, even where stdout is a fully buffered pipe.
        std::fflush(stdout);
    }
}

} // namespace app
