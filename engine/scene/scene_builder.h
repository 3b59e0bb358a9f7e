// BuildRecipe: turns a compiled scene or template into objects. Objects and components are
// created first, inside a construction batch, and fields are read after, so references may
// point forward; the hooks run when the outermost batch closes.
#pragma once

#include "engine/scene/scene_recipe.h"

namespace engine {

class World;
class SceneObject;
class TemplateLibrary;

/// Builds every object of `recipe` under `parent` (null: as new roots) and returns the first of
/// the file's roots (null when it has none). Template names resolve through `templates` (may be
/// null), resources through the world's Resources system. A reference that does not resolve is
/// logged once per recipe field with its position, leaves the field at its default and is
/// counted in `referenceErrors`; the build goes on. Main thread only.
SceneObject* BuildRecipe(World& world, const SceneRecipe& recipe, SceneObject* parent,
                         const TemplateLibrary* templates, int* referenceErrors = nullptr);

} // namespace engine
