// SceneManager. Background loads keep the compiled recipe, not objects: the new scene is built
// at swap time, in the same end-of-frame step as a plain load, so both kinds put a scene in
// place the same way (one batch: build, destroy the old scene, then the new objects' hooks).
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/file_reader.h"
#include "engine/scene/object_count_scan.h"
#include "engine/scene/scene_builder.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Progress while the worker runs; the rest of the way to 0.9 is checking the file.
constexpr float kProgressRead = 0.3f;
constexpr float kProgressParsed = 0.6f;
constexpr float kProgressReady = 0.9f;

} // namespace

// Written by the worker, read by the main thread only after `done` is ready (the future's
// completion orders the writes before the reads); `progress` is the one value shared live.
struct SceneManager::JobState {
    std::atomic<float> progress{0.0f};
    bool ok = false;
    std::string error;
    SceneRecipe recipe;
};

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
    for (Job& job : jobs_)
        if (job.done.valid())
            job.done.wait();
}

void SceneManager::AddSceneFolder(std::string folder) {
    folders_.push_back(std::move(folder));
}

void SceneManager::RegisterSceneText(std::string name, std::string text) {
    texts_[std::move(name)] = std::move(text);
}

bool SceneManager::FindSource(std::string_view name, Source& out) const {
    if (auto it = texts_.find(name); it != texts_.end()) {
        out.file = std::string(name) + ".json";
        out.path.clear();
        out.text = it->second;
        return true;
    }
    if (name.empty() || name.find('/') != std::string_view::npos)
        return false;
    for (const std::string& folder : folders_) {
        std::string path = folder + "/" + std::string(name) + ".json";
        if (Files().Exists(path)) {
            out.file = path;
            out.path = std::move(path);
            return true;
        }
    }
    return false;
}

bool SceneManager::HasScene(std::string_view name) const {
    Source source;
    return FindSource(name, source);
}

namespace {

std::string MissingScene(std::string_view call, std::string_view name,
                         const std::vector<std::string>& folders) {
    std::string where;
    for (const std::string& f : folders)
        where += (where.empty() ? "" : ", ") + f;
    return fmt::format("{}: no scene named \"{}\" (looked in: {}) — is the name spelled as its "
                       "file, without \".json\"?",
                       call, name, where.empty() ? "no scene folders" : where);
}

} // namespace

bool SceneManager::ReadScene(std::string_view call, std::string_view name, SceneRecipe& out) const {
    Source source;
    if (!FindSource(name, source)) {
        Log::Error(MissingScene(call, name, folders_));
        return false;
    }
    if (!source.path.empty() && !Files().Read(source.path, source.text)) {
        Log::Error("{}: cannot read \"{}\"", call, source.path);
        return false;
    }
    std::string error;
    if (!CompileRecipeText(source.text, source.file, RecipeKind::Scene, name, out, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    SceneRecipe recipe;
    if (!ReadScene("LoadScene", name, recipe))
        return false;
    pending_ = std::move(recipe);
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    SceneRecipe recipe;
    if (!ReadScene("LoadSceneNow", name, recipe))
        return false;
    return Activate(recipe);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto handle = std::make_shared<AsyncSceneLoad>();
    handle->sceneName = std::string(name);
    Source source;
    if (!FindSource(name, source)) {
        Log::Error(MissingScene("LoadSceneAsync", name, folders_));
        handle->isDone = true;
        handle->failed = true;
        return handle;
    }
    Job job;
    job.handle = handle;
    job.state = std::make_shared<JobState>();
    // The worker gets copies and the shared state only: it never touches the world.
    job.done = std::async(std::launch::async, [state = job.state, source = std::move(source),
                                               sceneName = std::string(name)]() mutable {
        try {
            if (!source.path.empty() && !Files().Read(source.path, source.text)) {
                state->error = fmt::format("LoadSceneAsync: cannot read \"{}\"", source.path);
                return;
            }
            state->progress = kProgressRead;
            if (!ObjectCountWithin(source.text, source.file, kMaxObjectsPerBuild, state->error))
                return;
            JsonDocument doc;
            if (!ParseJsonWithComments(source.text, source.file, doc, state->error))
                return;
            state->progress = kProgressParsed;
            state->ok =
                CompileRecipe(doc, RecipeKind::Scene, sceneName, state->recipe, state->error);
        } catch (const std::exception& e) {
            state->ok = false;
            state->error = fmt::format("LoadSceneAsync: \"{}\" failed: {}", sceneName, e.what());
        }
    });
    jobs_.push_back(std::move(job));
    return handle;
}

bool SceneManager::LoadFromText(std::string_view name, std::string_view text) {
    SceneRecipe recipe;
    std::string error;
    if (!CompileRecipeText(text, std::string(name) + ".json", RecipeKind::Scene, name, recipe,
                           error)) {
        Log::Error(error);
        return false;
    }
    return Activate(recipe);
}

void SceneManager::Poll() {
    for (std::size_t i = 0; i < jobs_.size();) {
        Job& job = jobs_[i];
        if (!job.ready && job.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            job.done.get();
            job.ready = true;
            if (!job.state->ok) {
                Log::Error(job.state->error);
                job.handle->isDone = true;
                job.handle->failed = true;
                jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        job.handle->progress = job.ready ? kProgressReady : job.state->progress.load();
        ++i;
    }
}

std::shared_ptr<const AsyncSceneLoad>
SceneManager::ReadyBackgroundLoad(const SceneRecipe*& recipe) const {
    recipe = nullptr;
    if (jobs_.empty() || !jobs_.front().ready)
        return nullptr;
    recipe = &jobs_.front().state->recipe;
    return jobs_.front().handle;
}

void SceneManager::OnInput(World&) {
    if (!jobs_.empty())
        Poll();
}

void SceneManager::OnEndOfFrame(World&) {
    if (pending_) {
        SceneRecipe recipe = std::move(*pending_);
        pending_.reset();
        Activate(recipe);
        return;
    }
    if (jobs_.empty())
        return;
    if (waitForAllowedLoads_ && !jobs_.front().ready && jobs_.front().handle->allowSceneActivation)
        jobs_.front().done.wait();
    Poll();
    // Oldest first: a held load keeps later ones waiting, so scenes arrive in the order asked.
    if (jobs_.empty() || !jobs_.front().ready || !jobs_.front().handle->allowSceneActivation)
        return;
    Job job = std::move(jobs_.front());
    jobs_.erase(jobs_.begin());
    job.handle->failed = !Activate(job.state->recipe);
    job.handle->progress = 1.0f;
    job.handle->isDone = true;
}

bool SceneManager::Activate(const SceneRecipe& recipe) {
    // Checked before the old scene goes: a scene too big to build leaves the current one.
    if (!RecipeFitsTheCap(recipe, &templates_))
        return false;
    const std::uint32_t id = nextId_++;
    world_.SetActiveSceneId(id);
    // One batch: the old scene's OnDestroy runs before any Awake of the new one, and every new
    // object stands before the first Awake.
    world_.BeginBatch();
    BuildRecipe(world_, recipe, nullptr, &templates_, &lastReferenceErrors_);
    world_.DestroyScenesExcept(id);
    world_.EndBatch();
    activeName_ = recipe.name;
    activeId_ = id;
    Log::Info("scene \"{}\" loaded ({} objects)", recipe.name, recipe.objects.size());
    return true;
}

bool LoadSceneText(World& world, std::string_view text, std::string_view name) {
    SceneManager* manager = world.GetSystem<SceneManager>();
    if (!manager)
        manager = &world.AddSystem<SceneManager>(world);
    return manager->LoadFromText(name, text);
}

} // namespace engine
