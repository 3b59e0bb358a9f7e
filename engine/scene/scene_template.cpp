#include "engine/scene/scene_template.h"

#include "engine/scene/scene_builder.h"

namespace engine {

SceneObject* SceneTemplate::Build(World& world, SceneObject* parent) const {
    return BuildRecipe(world, recipe_, parent, library_);
}

} // namespace engine
