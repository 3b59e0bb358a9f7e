// The run's summary line: see summary_line.h.
#include "app/summary_line.h"

#include "app/options.h"
#include "engine/core/log.h"

#include <cstdio>

namespace app {

void PrintSummary(const Options& options, const std::string& line) {
    engine::Log::Info(line);
    if (!options.verbose) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

} // namespace app
