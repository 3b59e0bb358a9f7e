/*
 * Hands a compiled template's recipe to BuildRecipe with the library that resolves nested template
 * names; an empty recipe logs an error and yields null.
 */
#include "engine/scene/scene_template.h"

#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"

namespace engine {

SceneObject* SceneTemplate::Build(World& world, SceneObject* parent) const {
    if (recipe_.objects.empty()) {
        Log::Error("Instantiate: template \"{}\" has no objects to build", recipe_.name);
        return nullptr;
    }
    return BuildRecipe(world, recipe_, parent, library_);
}

} // namespace engine
