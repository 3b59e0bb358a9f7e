/*
 * Exposes four sprite renderer fields to the type registry under string names, chained on the
 * builder that registering the component returns.
 */
#include "engine/ui/sprite_renderer.h"

#include "engine/reflect/type_registry.h"

namespace engine {

void SpriteRenderer::Register(TypeRegistry& r) {
    r.Component<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

} // namespace engine
