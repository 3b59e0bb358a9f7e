// StartupLoad. The worker logs what it finds wrong with the usual lines (the log is
// thread-safe) — but for the scene's own file, which it reads quietly: the main thread loads
// the scene by name afterwards and reports a missing or bad file itself, once.
#include "engine/scene/startup_load.h"

#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/resources.h"
#include "engine/scene/scene_recipe.h"
#include "engine/scene/scene_resources.h"
#include "engine/scene/template_library.h"
#include "engine/scene/world_setup.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

struct StartupLoad::Result {
    std::unique_ptr<TemplateLibrary> templates;
    std::unique_ptr<Resources> resources;
};

namespace {

struct Request {
    std::string contentDir;
    std::vector<std::string> assetFolders;
    std::vector<std::string> sceneFolders;
    std::vector<std::string> templateFolders;
    std::string scene;
};

std::optional<SceneRecipe> ReadSceneQuietly(const Request& request) {
    const std::string& name = request.scene;
    if (name.empty() || name.find('/') != std::string::npos)
        return std::nullopt;
    for (const std::string& folder : request.sceneFolders) {
        const std::string path = folder + "/" + name + ".json";
        if (!Files().Exists(path))
            continue;
        std::string text, error;
        SceneRecipe recipe;
        if (!Files().Read(path, text) ||
            !CompileRecipeText(text, path, RecipeKind::Scene, name, recipe, error))
            return std::nullopt;
        return recipe;
    }
    return std::nullopt;
}

std::unique_ptr<StartupLoad::Result> Run(const Request& request) {
    auto result = std::make_unique<StartupLoad::Result>();
    auto templates = std::make_unique<TemplateLibrary>();
    LoadTemplateFolders(*templates, request.contentDir, request.templateFolders);
    const std::optional<SceneRecipe> scene = ReadSceneQuietly(request);
    if (scene) {
        auto resources = std::make_unique<Resources>();
        for (const std::string& folder : request.assetFolders)
            resources->AddSearchPath(folder);
        // Every file the scene's build reads, and the pixels of the images its first frame
        // draws (nothing else holds these sprites yet, so this thread may decode them).
        for (const SceneFileUse& use : CollectBuiltResources(*scene, templates.get()))
            resources->LoadAny(use.path, use.type);
        for (const SceneResourceUse& use :
             CollectStartingResources(*scene, templates.get(), typeid(Sprite)))
            if (auto sprite = resources->Load<Sprite>(use.path))
                sprite->Decode();
        result->resources = std::move(resources);
    }
    result->templates = std::move(templates);
    return result;
}

} // namespace

StartupLoad::StartupLoad(const WorldSetup& setup, std::string scene) {
    Request request{setup.contentDir, setup.assetFolders, setup.sceneFolders, setup.templateFolders,
                    std::move(scene)};
    done_ = std::async(std::launch::async, [request = std::move(request)] { return Run(request); });
}

StartupLoad::~StartupLoad() {
    if (done_.valid())
        done_.wait();
}

void StartupLoad::TakeInto(WorldSetup& setup) {
    if (!done_.valid())
        return;
    std::unique_ptr<Result> result;
    try {
        result = done_.get();
    } catch (const std::exception& e) {
        Log::Warning("start-up: reading ahead failed ({}); the main thread reads it all", e.what());
        return;
    }
    setup.templates = std::move(result->templates);
    setup.resources = std::move(result->resources);
}

} // namespace engine
