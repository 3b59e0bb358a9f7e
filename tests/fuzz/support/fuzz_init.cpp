// Start-up shared by every fuzz target: the type registries the loaders read, and a silent log
// (an error line per input would be most of the run's time; findings are crashes, not lines).
#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::ClearSinks();
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::TypeRegistry::Instance().ResetStatics();
    return 0;
}
