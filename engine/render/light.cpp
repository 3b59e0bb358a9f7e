/*
 * Exposes the light's colours and intensity to the type registry as fields bound straight to the
 * members.
 */
#include "engine/render/light.h"

#include "engine/reflect/type_registry.h"

namespace engine {

void Light::Register(TypeRegistry& r) {
    r.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
}

} // namespace engine
