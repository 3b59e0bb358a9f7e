// BuildRecipe: turns a compiled scene or template into objects. Objects and components are
// created first, inside a construction batch, and fields are read after, so references may
// point forward; the hooks run when the outermost batch closes.
#pragma once

#include "engine/scene/scene_recipe.h"

#include <cstdint>

namespace engine {

class World;
class SceneObject;
class TemplateLibrary;

/// The most objects one build (a scene, or one instantiation of a template) may create.
inline constexpr std::uint64_t kMaxObjectsPerBuild = 100000;

/// True when building `recipe` creates at most kMaxObjectsPerBuild objects with its templates
/// expanded; otherwise false after one error line naming the file.
bool RecipeFitsTheCap(const SceneRecipe& recipe, const TemplateLibrary* templates);

/// Builds every object of `recipe` under `parent` (null: as new roots) and returns the first of
/// the file's roots (null when it has none). Template names resolve through `templates` (may be
/// null), resources through the world's Resources system. A reference that does not resolve is
/// logged once per recipe field with its position, leaves the field at its default and is
/// counted in `referenceErrors`; the build goes on. Past the cap (RecipeFitsTheCap) nothing is
/// built and null is returned. Main thread only.
SceneObject* BuildRecipe(World& world, const SceneRecipe& recipe, SceneObject* parent,
                         const TemplateLibrary* templates, int* referenceErrors = nullptr);

} // namespace engine
