// Resources: sprites, sounds and clips by resource path ("Texture/FireButtonOn"), loaded from
// the asset folders once and shared from a cache.
//
// Loaders are process-wide, registered once at start-up by each module's Register…Types()
// (type, file extensions, function); asset folders belong to each world's Resources (the app
// adds the build's generated assets and content/). Found through the world:
// `world.GetSystem<Resources>()`.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/string_hash.h"
#include "engine/core/world_system.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// Resources by path from a list of asset folders, cached. Thread-safe (background scene
/// loads resolve through it too); a loading worker reads files with Prepare, outside the lock,
/// and the main thread caches them with Adopt, so its own loads never wait for a worker's file.
class Resources : public WorldSystem {
public:
    /// Reads the file at `filePath` into a resource; null (after logging why) when it cannot.
    using Loader = std::function<std::shared_ptr<Resource>(const std::string& filePath)>;

    /// Registers the loader of `type` for files ending in any of `extensions` (without the
    /// dot: "png", "anim.json"), tried in order. Called once at start-up; a second call for the
    /// same type replaces the first.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader fn);
    /// True when a loader for `type` is registered.
    static bool HasLoader(std::type_index type);

    /// Adds an asset folder, searched after the ones added before.
    void AddSearchPath(std::string folder);
    /// The asset folders in search order.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// The resource of type T at `path`, loaded on first use and cached; null when missing
    /// (one error line per path, not per call).
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<const T>(LoadAny(path, std::type_index(typeid(T))));
    }
    /// The resource of `type` at `path`: an added one, a cached one, or "<folder>/<path>.<ext>"
    /// for each folder and each of the type's extensions; null when none (logged once).
    std::shared_ptr<const Resource> LoadAny(std::string_view path, std::type_index type);
    /// The resource of `type` at `path` read and parsed without touching the cache, for a
    /// loading worker to hand to Adopt on the main thread: null when missing or bad (logged
    /// once, here, as LoadAny would). The cache's lock is held only to copy the folder list.
    std::shared_ptr<Resource> Prepare(const std::string& path, std::type_index type) const;
    /// True when `path` of `type` is cached (loaded, or known missing) or added.
    bool IsCached(std::string_view path, std::type_index type) const;
    /// Caches what Prepare made for `path` (null: known missing, so a later load logs nothing
    /// again). A resource of that type already there stays; false then.
    bool Adopt(std::string path, std::type_index type, std::shared_ptr<Resource> resource);
    /// Adopts everything `other` cached (a Resources of a thread's own, filled before this one
    /// existed), paths it found missing included, so they are not reported twice. `other` is
    /// left empty.
    void Adopt(Resources&& other);
    /// Makes `resource` the one at `path` for its own dynamic type (tests, generated content);
    /// replaces any cached one.
    void Add(std::string path, std::shared_ptr<Resource> resource);
    /// "<folder>/<relativePath>" for the first folder that holds it, or "" when none does.
    std::string FindFile(std::string_view relativePath) const;
    /// Forgets every cached and added resource (and which paths were missing).
    void Clear();
    /// Forgets the resources loaded from files that nothing else holds now (low memory); added
    /// ones and those in use stay. Returns how many went.
    std::size_t DropUnused();
    /// Number of cached or added resources.
    std::size_t cachedCount() const;

    /// The most the cached files may take decoded (Resource::DecodedBytes): five 8192² sprites
    /// took 2 GB. A file past it is refused with one line, as if missing.
    static constexpr std::size_t kDefaultDecodedBudget = std::size_t{512} << 20;
    /// Sets the budget (tests, a device that has more or less memory).
    void SetDecodedBudget(std::size_t bytes);
    /// Bytes the cached files take decoded now.
    std::size_t decodedBytes() const;

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<Resource> resource; // null: known missing, already reported
        bool added = false;                 // by Add(): cannot be loaded again
        bool refused = false;               // past the budget: tried again once memory is let go
    };
    using Cache = std::unordered_map<std::string, std::vector<Entry>, StringHash, std::equal_to<>>;

    static std::shared_ptr<Resource> LoadFromFolders(const std::vector<std::string>& folders,
                                                     const std::string& path, std::type_index type);

    // True (counted) when `resource` fits the budget; otherwise one line, and false.
    bool FitsBudget(const std::string& path, const Resource* resource);

    std::vector<std::string> searchPaths_;
    Cache cache_;
    std::size_t budget_ = kDefaultDecodedBudget;
    std::size_t decoded_ = 0;
    mutable std::mutex mutex_;
};

} // namespace engine
