// SceneManager: which scene is loaded, and loading the next one, plainly (swapped at the end of
// the frame) or in the background (read and checked on a worker thread, swapped at the end of a
// frame once activation is allowed). Objects kept with World::DontDestroyOnLoad survive loads.
//
// Sections: AsyncSceneLoad (the background load's handle); SceneManager; LoadSceneText.
#pragma once

#include "engine/core/string_hash.h"
#include "engine/core/world_system.h"
#include "engine/scene/scene_recipe.h"
#include "engine/scene/template_library.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;

/// The state of one background load, updated by the manager on the main thread each frame.
struct AsyncSceneLoad {
    /// The scene being loaded.
    std::string sceneName;
    /// 0 to 1: reading and checking the file reach 0.9, where it stays while activation is
    /// held; 1 once the scene is in place.
    float progress = 0.0f;
    /// True once the scene is in place, or the load failed.
    bool isDone = false;
    /// May the scene replace the current one when ready? Settable at any time; default true.
    bool allowSceneActivation = true;
    /// True when the load failed (one error was logged; the current scene stays).
    bool failed = false;
};

/// Scenes by name from scene folders ("<folder>/<Name>.json") or registered texts, and the
/// templates they and the game instantiate. Added to the world by the app or the harness.
class SceneManager : public WorldSystem {
public:
    /// A manager for `world` (the world that holds it).
    explicit SceneManager(World& world);
    /// Waits for any background read still running.
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Adds a folder of scene files, searched after the ones added before.
    void AddSceneFolder(std::string folder);
    /// Makes `text` the scene `name` (found before any folder; tests and tools).
    void RegisterSceneText(std::string name, std::string text);
    /// True when a scene of that name is registered or in a scene folder.
    bool HasScene(std::string_view name) const;
    /// The templates that scenes and World::Instantiate use.
    TemplateLibrary& templates() { return templates_; }
    const TemplateLibrary& templates() const { return templates_; }

    /// Reads and checks scene `name` now; at the end of this frame it replaces every object not
    /// kept. False (one error logged, nothing changes) when it is missing or bad.
    bool LoadScene(std::string_view name);
    /// Starts reading scene `name` on a worker thread; the swap comes at the end of the first
    /// frame in which it is ready and allowed. A failure is logged and marks the handle.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    /// Reads, checks and builds scene `name` now, replacing every object not kept (the app's
    /// first scene, fixtures; call between frames). False (one error logged) when missing or bad.
    bool LoadSceneNow(std::string_view name);
    /// Builds scene `name` from `text` now, replacing every object not kept (fixtures, tools;
    /// call between frames). False (one error logged, nothing changes) when the text is bad.
    bool LoadFromText(std::string_view name, std::string_view text);

    /// When on, the end of a frame waits for the oldest background load's read once its
    /// activation is allowed (fixed-step runs: the swap frame is the same on every machine).
    void SetWaitForAllowedLoads(bool on) { waitForAllowedLoads_ = on; }

    /// The oldest background load once read and checked but not yet in place (its activation
    /// held, or the swap still to come), with its recipe in `recipe`; null when there is none.
    /// The recipe lives until the load is put in place: read it on the main thread, in the frame.
    std::shared_ptr<const AsyncSceneLoad> ReadyBackgroundLoad(const SceneRecipe*& recipe) const;

    /// The name of the scene in place ("" before the first load).
    const std::string& activeSceneName() const { return activeName_; }
    /// The scene id its objects carry (0 before the first load).
    std::uint32_t activeSceneId() const { return activeId_; }
    /// References that did not resolve in the last scene put in place.
    int lastReferenceErrors() const { return lastReferenceErrors_; }

    /// Frame start: background loads report progress.
    void OnInput(World& world) override;
    /// End of frame: a pending plain load, or the oldest ready and allowed background load,
    /// replaces the current scene.
    void OnEndOfFrame(World& world) override;

private:
    struct Source {
        std::string file; // name in messages
        std::string path; // file to read; empty when the text is registered
        std::string text;
    };
    struct JobState;
    struct Job {
        std::shared_ptr<AsyncSceneLoad> handle;
        std::shared_ptr<JobState> state;
        std::future<void> done;
        bool ready = false;
    };

    bool FindSource(std::string_view name, Source& out) const;
    bool ReadScene(std::string_view call, std::string_view name, SceneRecipe& out) const;
    void Poll();
    bool Activate(const SceneRecipe& recipe);

    World& world_;
    TemplateLibrary templates_;
    std::vector<std::string> folders_;
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> texts_;
    std::optional<SceneRecipe> pending_;
    std::vector<Job> jobs_; // oldest first
    std::string activeName_;
    std::uint32_t activeId_ = 0;
    std::uint32_t nextId_ = 1;
    int lastReferenceErrors_ = 0;
    bool waitForAllowedLoads_ = false;
};

/// Builds scene `name` from `text` into `world` now through its SceneManager (added when the
/// world has none). False when the text is bad (one error logged, nothing changes).
bool LoadSceneText(World& world, std::string_view text, std::string_view name = "Test");

} // namespace engine
