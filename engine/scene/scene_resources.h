// Scene resources: the resources a compiled scene names, found in its recipe before it is built
// (a scene loaded in the background can have its images and files ready before it arrives).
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

/// One resource the build of a scene reads: its path and type.
struct SceneFileUse {
    std::string path;
    std::type_index type;
};

/// Every resource building `recipe` reads, each (path, type) once, in file order: the resource
/// fields (single or lists) of every component of every object, active or not, and of the
/// templates built in place with their overrides; those of type `skip` left out. Templates
/// only instantiated later (TemplateRef fields) are not followed.
std::vector<SceneFileUse> CollectBuiltResources(const SceneRecipe& recipe,
                                                const TemplateLibrary* templates,
                                                std::type_index skip = typeid(void));

} // namespace engine
