// Scene resources: the resources a compiled scene names, found in its recipe before it is built
// (a scene loaded in the background can have its images ready before it arrives).
#pragma once

#include "engine/scene/scene_recipe.h"

#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class TemplateLibrary;
struct TypeInfo;

/// One resource path named by a field of a component type.
struct SceneResourceUse {
    std::string path;
    const TypeInfo* component = nullptr;
};

/// The resources of `type` named in fields of the enabled components of the objects that are
/// active in the file — template instances built in place included, with their overrides —
/// each (path, component type) once, in file order: what the scene's first frame can draw.
/// Templates only instantiated later (TemplateRef fields) are not followed.
std::vector<SceneResourceUse> CollectStartingResources(const SceneRecipe& recipe,
                                                       const TemplateLibrary* templates,
                                                       std::type_index type);

} // namespace engine
