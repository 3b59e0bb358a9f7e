// SceneTemplate: a template file, compiled once, that World::Instantiate builds.
#pragma once

#include "engine/core/object_template.h"
#include "engine/scene/scene_recipe.h"

#include <string>

namespace engine {

class TemplateLibrary;

/// An object tree from a template file. Building parses nothing: the recipe holds type
/// pointers and each field's JSON. Template names inside it resolve through `library`.
class SceneTemplate final : public ObjectTemplate {
public:
    /// Wraps a compiled template; `library` (may be null) must outlive it.
    SceneTemplate(SceneRecipe recipe, const TemplateLibrary* library)
        : recipe_(std::move(recipe)), library_(library) {}

    /// The template's name (its "template" key).
    const std::string& name() const override { return recipe_.name; }
    /// Builds the tree under `parent` (null: as a root); unresolved references are logged once.
    SceneObject* Build(World& world, SceneObject* parent) const override;
    /// Build says why it built nothing (a template past the object cap).
    bool ExplainsFailures() const override { return true; }
    /// The compiled file.
    const SceneRecipe& recipe() const { return recipe_; }

private:
    friend class TemplateLibrary; // moves templates between libraries (Adopt)

    SceneRecipe recipe_;
    const TemplateLibrary* library_;
};

} // namespace engine
