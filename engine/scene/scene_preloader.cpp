// ScenePreloader. The image worker reads files through Resources (thread-safe, and caching them,
// so the scene's build later finds the very same sprites) and decodes into buffers of its own;
// only the main thread gives a sprite its pixels and asks for its texture. Every other file the
// build reads goes through FilePreload.
#include "engine/scene/scene_preloader.h"

#include "engine/core/freed_memory.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_resources.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

ScenePreloader::~ScenePreloader() {
    shared_->stop = true;
    if (worker_.valid())
        worker_.wait();
}

std::size_t ScenePreloader::pending() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->left;
}

void ScenePreloader::OnEndOfFrame(World& world) {
    const auto start = Clock::now();
    Renderer* renderer = world.GetSystem<Renderer>();
    const bool textures = renderer && renderer->keepsTextures();
    std::shared_ptr<const AsyncSceneLoad> prepared = preparing_.lock();
    if (prepared && prepared->failed) {
        // The scene will not come: what was read for it would only take memory.
        shared_->stop = true;
        files_.Stop();
        preparing_.reset();
        prepared = nullptr;
    }
    const SceneManager* scenes = world.GetSystem<SceneManager>();
    const SceneRecipe* recipe = nullptr;
    std::shared_ptr<const AsyncSceneLoad> load =
        scenes ? scenes->ReadyBackgroundLoad(recipe) : nullptr;
    if (load && load != prepared &&
        (!worker_.valid() ||
         worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        Prepare(world, *recipe, load, textures);
        prepared = load;
    }
    if (Resources* resources = files_.pending() > 0 ? world.GetSystem<Resources>() : nullptr) {
        // The build must find every file cached: in the frame the scene may come in, whatever
        // is left is waited for (the main thread would otherwise read it itself).
        if (prepared && prepared->allowSceneActivation)
            files_.Finish(*resources);
        else
            files_.HandOver(*resources);
    }
    if (!textures) {
        if (warming_ || pending() > 0)
            Drop();
        return;
    }
    if (pending() == 0 && !warming_)
        return;
    if (shared_->stop) {
        Drop();
        return;
    }
    if (finishBeforeSwap_ && prepared && prepared->allowSceneActivation) {
        // This frame's end swaps the scene in: everything now, whatever it costs.
        while (renderer->PrepareDrawStates()) {
        }
        warming_ = false;
        if (worker_.valid())
            worker_.wait();
        HandOver(*renderer, Clock::time_point::max(), false);
        return;
    }
    const bool warmed = warming_;
    if (warming_)
        warming_ = renderer->PrepareDrawStates();
    HandOver(*renderer,
             start + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(kFrameBudgetSeconds)),
             !warmed);
}

void ScenePreloader::Prepare(World& world, const SceneRecipe& recipe,
                             const std::shared_ptr<const AsyncSceneLoad>& load, bool textures) {
    preparing_ = load;
    const TemplateLibrary* templates = &world.GetSystem<SceneManager>()->templates();
    std::vector<SceneFileUse> files = CollectBuiltResources(recipe, templates);
    std::vector<Item> items;
    if (textures) {
        // One item per image the first frame draws; mipmaps when any mesh samples it.
        std::unordered_map<std::string, std::size_t> index;
        const std::type_index meshes(typeid(MeshRenderer));
        for (SceneResourceUse& use : CollectStartingResources(recipe, templates, typeid(Sprite))) {
            const bool mipmaps = use.component->cppType == meshes;
            auto [at, added] = index.emplace(use.path, items.size());
            if (added)
                items.push_back({std::move(use.path), mipmaps, nullptr, {}});
            else
                items[at->second].mipmaps |= mipmaps;
        }
        // A mesh file's parts name their textures inside the file: read the starting ones here
        // (small files, cached for the build) so their images come up with the rest.
        if (Resources* resources = world.GetSystem<Resources>())
            for (const SceneResourceUse& use :
                 CollectStartingResources(recipe, templates, typeid(MeshModel)))
                if (const auto model = resources->Load<MeshModel>(use.path))
                    for (const MeshNode& node : model->nodes)
                        for (const MeshPart& part : node.parts) {
                            if (part.texturePath.empty())
                                continue;
                            auto [at, added] = index.emplace(part.texturePath, items.size());
                            if (added)
                                items.push_back({part.texturePath, true, nullptr, {}});
                            else
                                items[at->second].mipmaps = true;
                        }
        // Those images are read by the image worker; the other files by FilePreload.
        const std::type_index sprites(typeid(Sprite));
        std::erase_if(files, [&](const SceneFileUse& use) {
            return use.type == sprites && index.count(use.path) > 0;
        });
    }
    if (Resources* resources = world.GetSystem<Resources>())
        files_.Start(*resources, std::move(files));
    if (!textures)
        return;
    warming_ = true;
    Start(world, std::move(items));
}

void ScenePreloader::Drop() {
    std::lock_guard lock(shared_->mutex);
    shared_->ready.clear();
    shared_->left = 0;
    warming_ = false;
}

void ScenePreloader::Start(World& world, std::vector<Item> items) {
    Resources* resources = world.GetSystem<Resources>();
    if (worker_.valid())
        worker_.get();
    shared_ = std::make_shared<Shared>();
    if (!resources || items.empty())
        return;
    shared_->left = items.size();
    // The world's Resources outlives this system (added before it), and the destructor waits.
    worker_ = std::async(std::launch::async, &ScenePreloader::Decode, shared_, resources,
                         std::move(items));
}

void ScenePreloader::Decode(std::shared_ptr<Shared> shared, Resources* resources,
                            std::vector<Item> items) {
    for (Item& item : items) {
        if (shared->stop)
            return;
        item.sprite = resources->Load<Sprite>(item.path);
        if (item.sprite)
            item.sprite->DecodeCopy(item.pixels);
        std::lock_guard lock(shared->mutex);
        if (shared->stop || shared->left == 0)
            return; // dropped meanwhile
        if (item.sprite)
            shared->ready.push_back(std::move(item));
        else
            --shared->left; // missing: the scene's build reports it
    }
}

void ScenePreloader::HandOver(Renderer& renderer, Clock::time_point deadline, bool atLeastOne) {
    for (bool first = true;; first = false) {
        if (Clock::now() >= deadline && !(first && atLeastOne))
            return;
        Item item;
        bool last = false;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->ready.empty())
                return;
            item = std::move(shared_->ready.front());
            shared_->ready.erase(shared_->ready.begin());
            last = --shared_->left == 0;
        }
        if (!item.pixels.empty())
            item.sprite->AdoptPixels(std::move(item.pixels));
        renderer.Preload(*item.sprite, item.mipmaps);
        ++preloaded_;
        if (last)
            ReleaseFreedMemory(); // the worker's decoded copies, freed in its heap
    }
}

} // namespace engine
