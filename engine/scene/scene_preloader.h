// ScenePreloader: while a scene loaded in the background waits to come in (a loading screen),
// every file its build reads (clips, sounds; images too without a renderer that keeps textures)
// is read and parsed on a worker and cached on the main thread (FilePreload), all of it by the
// frame that swaps the scene in. For a renderer that keeps textures its images are made ready
// — read and decoded on a worker thread, then handed to the renderer a few per frame on the
// drawing thread — and the renderer prepares its draw states, one a frame, so the frame that
// swaps the scene in only builds it.
#pragma once

#include "engine/core/world_system.h"
#include "engine/scene/scene_file_preload.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Renderer;
class Resources;
class Sprite;
struct AsyncSceneLoad;
struct SceneRecipe;

/// Added just before the SceneManager, so it reads a load's recipe in the frame it is swapped
/// in; reaches the manager, the resources and the renderer through the world.
class ScenePreloader : public WorldSystem {
public:
    /// Seconds of the drawing thread a frame may spend on uploads (one is always made in a
    /// frame that prepares no draw state), so the loading screen stays smooth.
    static constexpr double kFrameBudgetSeconds = 0.004;

    ScenePreloader() = default;
    /// Stops the worker after its current image and waits for it.
    ~ScenePreloader() override;
    ScenePreloader(const ScenePreloader&) = delete;
    ScenePreloader& operator=(const ScenePreloader&) = delete;

    /// Fixed-step runs: in the frame a prepared load's activation is allowed, every image still
    /// to come is finished before the swap, so which frame uploads what depends on the seed
    /// only (as SceneManager::SetWaitForAllowedLoads does for the read).
    void SetFinishBeforeSwap(bool on) { finishBeforeSwap_ = on; }

    /// Looks for a newly read background load and hands ready images to the renderer.
    void OnEndOfFrame(World& world) override;

    /// Images handed to the renderer so far (tests, figures).
    int preloaded() const { return preloaded_; }
    /// Images of the load being prepared still to hand over (0 when idle).
    std::size_t pending() const;
    /// Files of the load being prepared still to read or cache (0 when idle).
    std::size_t filesPending() const { return files_.pending(); }
    /// Files cached ahead of a swap so far (tests, figures).
    int filesPreloaded() const { return files_.handedOver(); }
    /// True once `load` is taken up and every file it reads is cached (a loading screen that
    /// lasts long enough; tests, figures).
    bool Prepared(const AsyncSceneLoad& load) const {
        return preparing_.lock().get() == &load && files_.pending() == 0;
    }

private:
    struct Item {
        std::string path;
        bool mipmaps = false;
        std::shared_ptr<const Sprite> sprite;
        std::vector<std::uint8_t> pixels; // decoded on the worker; empty: decoded when handed
    };
    struct Shared {
        mutable std::mutex mutex;
        std::vector<Item> ready; // decoded, not yet handed over, oldest first
        std::size_t left = 0;    // to decode or hand over
        std::atomic<bool> stop{false};
    };
    using Clock = std::chrono::steady_clock;

    /// Starts preparing `load` (its recipe `recipe`).
    void Prepare(World& world, const SceneRecipe& recipe,
                 const std::shared_ptr<const AsyncSceneLoad>& load, bool textures);
    void Start(World& world, std::vector<Item> items);
    /// The worker: reads and decodes `items` in order into `shared`'s ready list.
    static void Decode(std::shared_ptr<Shared> shared, Resources* resources,
                       std::vector<Item> items);
    /// Forgets what is left to hand over (the worker, if running, finds nobody waiting).
    void Drop();
    /// Hands ready images over until `deadline` (at least one when `atLeastOne`).
    void HandOver(Renderer& renderer, Clock::time_point deadline, bool atLeastOne);

    std::weak_ptr<const AsyncSceneLoad> preparing_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::future<void> worker_;
    FilePreload files_;
    int preloaded_ = 0;
    bool warming_ = false; // draw states still to prepare
    bool finishBeforeSwap_ = false;
};

} // namespace engine
