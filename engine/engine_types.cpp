// The one place that lists every engine module's registration. Each module declares its
// Register…Types() in its own header and adds one line here.
#include "engine/anim/animation_types.h"
#include "engine/audio/audio_types.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes() {
    // Module registrations go here, one line each, e.g. RegisterPhysicsTypes();
    RegisterPhysicsTypes();
    RegisterUiTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
}

} // namespace engine
