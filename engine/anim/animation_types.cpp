/*
 * Makes the animation components known to the type registry and ties "anim.json" files to the clip
 * loader. When BeginModule returns false, nothing is registered, neither the types nor the loader.
 */
#include "engine/anim/animation_types.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip_loader.h"
#include "engine/anim/animator.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#include <typeindex>

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("anim"))
        return;
    Animation::Register(r);
    Animator::Register(r);
    Resources::RegisterLoader(std::type_index(typeid(AnimationClip)), {"anim.json"},
                              [](const std::string& file) { return LoadAnimationClipFile(file); });
}

} // namespace engine
