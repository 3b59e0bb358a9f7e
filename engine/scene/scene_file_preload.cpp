// FilePreload. The loaders the worker runs (Resources::RegisterLoader) only read through Files()
// and parse, and log through Log, which takes its own lock: none of them reaches a world.
#include "engine/scene/scene_file_preload.h"

#include "engine/core/resource.h"
#include "engine/platform/resources.h"

#include <algorithm>

namespace engine {

FilePreload::~FilePreload() {
    Join();
}

void FilePreload::Join() {
    shared_->stop = true;
    if (worker_.valid())
        worker_.wait();
}

void FilePreload::Start(Resources& resources, std::vector<SceneFileUse> uses) {
    Join();
    shared_ = std::make_shared<Shared>();
    std::erase_if(uses,
                  [&](const SceneFileUse& use) { return resources.IsCached(use.path, use.type); });
    if (uses.empty())
        return;
    shared_->left = uses.size();
    // The world's Resources outlives the preloader that owns this (added before it), and the
    // destructor waits for the worker.
    worker_ =
        std::async(std::launch::async, &FilePreload::Read, shared_, &resources, std::move(uses));
}

void FilePreload::Read(std::shared_ptr<Shared> shared, const Resources* resources,
                       std::vector<SceneFileUse> uses) {
    for (SceneFileUse& use : uses) {
        if (shared->stop)
            return;
        std::shared_ptr<Resource> resource = resources->Prepare(use.path, use.type);
        std::lock_guard lock(shared->mutex);
        if (shared->stop)
            return;
        shared->ready.push_back({std::move(use), std::move(resource)});
        ++shared->readyCount;
    }
}

void FilePreload::HandOver(Resources& resources) {
    if (shared_->readyCount.load() == 0)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        taken_.swap(shared_->ready);
        shared_->readyCount = 0;
    }
    for (Done& done : taken_) {
        resources.Adopt(std::move(done.use.path), done.use.type, std::move(done.resource));
        --shared_->left;
        ++handedOver_;
    }
    taken_.clear();
}

void FilePreload::Finish(Resources& resources) {
    if (shared_->left.load() == 0)
        return;
    if (worker_.valid())
        worker_.wait();
    HandOver(resources);
}

void FilePreload::Stop() {
    shared_->stop = true;
    std::lock_guard lock(shared_->mutex);
    shared_->ready.clear();
    shared_->readyCount = 0;
    shared_->left = 0;
}

} // namespace engine
