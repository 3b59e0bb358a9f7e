/*
 * Fills a name-to-template map from folders, single texts or another library. Each way in ends in
 * Add, which keeps the first template of a name and refuses later ones. LoadFolder passes file
 * texts to AddFromText, which compiles them and ties the result to this library; Adopt re-points
 * templates that are already compiled. templates_ owns the objects and byName_ holds plain
 * pointers to them, so the two must change together.
 */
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
    // Points into `files`, which outlives the loop and is not modified.
    std::vector<const std::string*> unreadable;
    for (const std::string& path : *files) {
        std::string text;
        if (!Files().Read(path, text)) {
            unreadable.push_back(&path);
            continue;
        }
        // The file's stem is the expected template name: "a/Enemy.json" must compile as "Enemy".
        if (AddFromText(std::filesystem::path(path).stem().string(), text, path))
            ++added;
    }
    // One line for them all: a stale index on a phone names every file it lost.
    if (!unreadable.empty()) {
        const bool indexed = index && index->Relative(folder);
        const char* hint = !indexed                 ? ""
                           : unreadable.size() == 1 ? " (the content index lists it; is the "
                                                      "index stale?)"
                                                    : " (the content index lists them; is the "
                                                      "index stale?)";
        if (unreadable.size() == 1)
            Log::Error("templates: cannot read \"{}\"{}", *unreadable[0], hint);
        else
            Log::Error("templates: cannot read {} files of \"{}\", the first \"{}\"{}",
                       unreadable.size(), folder, *unreadable[0], hint);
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
    return Add(std::make_unique<SceneTemplate>(std::move(recipe), this));
}

int TemplateLibrary::Adopt(TemplateLibrary&& other) {
    int added = 0;
    for (std::unique_ptr<SceneTemplate>& moved : other.templates_) {
        moved->library_ = this; // its template names now resolve here
        if (Add(std::move(moved)))
            ++added;
    }
    // The moved-from slots are null and byName_ still points at templates now owned here or, if
    // refused, destroyed, so both are cleared.
    other.templates_.clear();
    other.byName_.clear();
    return added;
}

bool TemplateLibrary::Add(std::unique_ptr<SceneTemplate> added) {
    if (const SceneTemplate* old = Find(added->name())) {
        Log::Error("{}: a template named \"{}\" is already loaded from {}; the first is kept",
                   added->recipe().file, added->name(), old->recipe().file);
        return false;
    }
    // Must come before the move below, which leaves `added` null.
    byName_.emplace(added->name(), added.get());
    templates_.push_back(std::move(added));
    return true;
}

const SceneTemplate* TemplateLibrary::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

} // namespace engine
