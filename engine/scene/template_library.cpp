#include "engine/scene/template_library.h"

#include "engine/core/log.h"
#include "engine/platform/content_index.h"
#include "engine/platform/file_reader.h"

#include <filesystem>

namespace engine {

int TemplateLibrary::LoadFolder(const std::string& folder, const ContentIndex* index) {
    const std::optional<std::vector<std::string>> files =
        ListFolder(folder, ".json", index, "templates");
    if (!files)
        return 0;
    int added = 0;
    for (const std::string& path : *files) {
        std::string text;
        if (!Files().Read(path, text)) {
            Log::Error("templates: cannot read \"{}\"{}", path,
                       index && index->Relative(path)
                           ? " (the content index lists it; is the index stale?)"
                           : "");
            continue;
        }
        if (AddFromText(std::filesystem::path(path).stem().string(), text, path))
            ++added;
    }
    return added;
}

bool TemplateLibrary::AddFromText(std::string_view name, std::string_view text,
                                  std::string_view file) {
    const std::string fileName = file.empty() ? std::string(name) + ".json" : std::string(file);
    SceneRecipe recipe;
    std::string error;
    if (!CompileRecipeText(text, fileName, RecipeKind::Template, name, recipe, error)) {
        Log::Error(error);
        return false;
    }
    return Add(std::move(recipe));
}

bool TemplateLibrary::Add(SceneRecipe recipe) {
    if (const SceneTemplate* old = Find(recipe.name)) {
        Log::Error("{}: a template named \"{}\" is already loaded from {}; the first is kept",
                   recipe.file, recipe.name, old->recipe().file);
        return false;
    }
    templates_.push_back(std::make_unique<SceneTemplate>(std::move(recipe), this));
    const SceneTemplate* added = templates_.back().get();
    byName_.emplace(added->name(), added);
    return true;
}

const SceneTemplate* TemplateLibrary::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

} // namespace engine
