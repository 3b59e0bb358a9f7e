// Fuzz target: scene and template files, compiled and built into a world with the game's types
// (no systems: every component must cope with their absence), then two frames stepped.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_recipe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneRecipe recipe;
    std::string error;
    if (!engine::CompileRecipeText(text, "fuzz.json", engine::RecipeKind::Scene, "", recipe,
                                   error) &&
        !engine::CompileRecipeText(text, "fuzz.json", engine::RecipeKind::Template, "", recipe,
                                   error))
        return 0;
    engine::TypeRegistry::Instance().ResetStatics();
    engine::World world;
    engine::CurrentWorldScope scope(world);
    engine::BuildRecipe(world, recipe, nullptr, nullptr);
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);
    return 0;
}
