// gunstand-check: the scene checker on the command line. Exit status 0 when every scene and
// template passes, 1 when any fault was found (each printed as "file:line:column: path: reason"),
// 2 on bad arguments.
//
// Usage: gunstand-check --content DIR [--assets DIR]...
#include "tools/check/scene_checker.h"

#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    tools::CheckOptions options;
    options.bindingRules = tools::DefaultBindingRules();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--content") {
            options.contentDir = argv[++i];
        } else if (i + 1 < argc && a == "--assets") {
            options.assetFolders.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: gunstand-check --content DIR [--assets DIR]...\n");
            return 2;
        }
    }
    if (options.contentDir.empty()) {
        std::fprintf(stderr, "usage: gunstand-check --content DIR [--assets DIR]...\n");
        return 2;
    }
    options.assetFolders.insert(options.assetFolders.begin(), options.contentDir);

    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    // The report says everything; the loader's own lines would repeat it.
    engine::Log::ClearSinks();
    const tools::CheckReport report = tools::CheckContent(options);
    for (const tools::ContentProblem& p : report.problems)
        std::fprintf(stderr, "%s\n", p.ToString().c_str());
    std::printf("gunstand-check: %d scenes, %d templates, %zu problems\n", report.scenes,
                report.templates, report.problems.size());
    return report.ok() ? 0 : 1;
}
