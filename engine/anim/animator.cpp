#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <cmath>

namespace engine {

// Started from Update rather than OnEnable: fields set in code after AddComponent are in place
// by then, and a re-enabled Animator simply resumes (its state never stopped).
void Animator::Update() {
    if (!clip || (state_.clip == clip && state_.playing))
        return;
    auto* system = world().GetSystem<AnimationSystem>();
    if (!system) {
        reportedNoSystem_.Error(0,
                                "Animator on \"{}\": the world has no AnimationSystem — add one "
                                "with world.AddSystem<AnimationSystem>()",
                                gameObject().name());
        return;
    }
    state_.clip = clip;
    state_.loop = true;
    state_.Start(gameObject(), "Animator", world().time().time);
    system->Track(*this, state_);
}

float Animator::playbackTime() const {
    if (!state_.clip || state_.clip->length <= 0.0f)
        return 0.0f;
    return static_cast<float>(std::fmod(state_.Elapsed(world().time().time), state_.clip->length));
}

void Animator::Register(TypeRegistry& r) {
    r.Component<Animator>("Animator").Field("clip", &Animator::clip);
}

} // namespace engine
