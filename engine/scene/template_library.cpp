#include "engine/scene/template_library.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/file_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

int TemplateLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec) {
        Log::Error("templates: cannot read the folder \"{}\": {}", folder, ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const fs::path& path : files) {
        std::string text;
        if (!Files().Read(path.string(), text)) {
            Log::Error("templates: cannot read \"{}\"", path.string());
            continue;
        }
        if (AddFromText(path.stem().string(), text, path.string()))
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
