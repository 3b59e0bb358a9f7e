// FilePreload: the files a coming scene's build reads (sound and animation clips, and images
// when no renderer prepares them) read and parsed on a worker thread, then cached on the main
// thread, so the frame that builds the scene finds every one of them cached. The worker goes
// through Resources::Prepare, which caches nothing and holds no lock while it reads; only the
// main thread puts the finished objects in the cache (Resources::Adopt).
#pragma once

#include "engine/scene/scene_resources.h"

#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Resource;
class Resources;

/// One coming scene's files at a time; owned by the ScenePreloader.
class FilePreload {
public:
    FilePreload() = default;
    /// Stops the worker after its current file and waits for it.
    ~FilePreload();
    FilePreload(const FilePreload&) = delete;
    FilePreload& operator=(const FilePreload&) = delete;

    /// Starts reading those of `uses` that `resources` has not cached yet; an earlier worker is
    /// stopped first. `resources` must outlive this object.
    void Start(Resources& resources, std::vector<SceneFileUse> uses);
    /// Caches what the worker has finished so far.
    void HandOver(Resources& resources);
    /// Waits for the worker, then caches everything it read (the frame the scene swaps in).
    void Finish(Resources& resources);
    /// Stops the worker after its current file and forgets what it read (the scene will not
    /// come).
    void Stop();
    /// Files still to read or to cache (0 when idle).
    std::size_t pending() const { return shared_->left.load(); }
    /// Files cached through here so far (tests, figures).
    int handedOver() const { return handedOver_; }

private:
    struct Done {
        SceneFileUse use;
        std::shared_ptr<Resource> resource; // null: missing or bad, already logged
    };
    struct Shared {
        std::mutex mutex;
        std::vector<Done> ready; // read, not yet cached, oldest first
        std::atomic<std::size_t> left{0};
        std::atomic<std::size_t> readyCount{0}; // lets an idle frame skip the lock
        std::atomic<bool> stop{false};
    };

    /// The worker: reads `uses` in order into `shared`'s ready list.
    static void Read(std::shared_ptr<Shared> shared, const Resources* resources,
                     std::vector<SceneFileUse> uses);
    void Join();

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::vector<Done> taken_; // HandOver's batch, kept for its storage
    std::future<void> worker_;
    int handedOver_ = 0;
};

} // namespace engine
