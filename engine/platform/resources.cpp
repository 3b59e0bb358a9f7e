/*
 * Finds the file for a path by trying every asset folder with every extension registered for the
 * wanted type, parses it with that type's loader, and caches the result by path and then by type.
 * A failure is cached too, as an entry with a null resource, so repeated requests neither search
 * nor log again. LoadAny does all of this under one lock, while Prepare and Adopt split it so that
 * the file is read unlocked. Both routes charge a shared budget for decoded memory; Add does not.
 * The loader table has no lock, so registration must finish before other threads load.
 */
#include "engine/platform/resources.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/platform_services.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <iterator>

namespace engine {

namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader load;
};

// Filled once at start-up by the modules' Register…Types(), read-only afterwards.
std::unordered_map<std::type_index, LoaderEntry>& LoaderTable() {
    // Built on the first call, so registering from another file's static initialiser works
    // whatever the initialisation order.
    static std::unordered_map<std::type_index, LoaderEntry> table;
    return table;
}

std::string TypeName(std::type_index type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc, so it is freed here once copied; after a
    // failure the pointer is null, which free accepts.
    std::free(readable);
    return out;
}

bool IsFile(const std::string& path) {
    return Files().Exists(path);
}

} // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader fn) {
    LoaderTable()[type] = LoaderEntry{std::move(extensions), std::move(fn)};
}

bool Resources::HasLoader(std::type_index type) {
    return LoaderTable().count(type) > 0;
}

void Resources::AddSearchPath(std::string folder) {
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(std::move(folder));
}

std::shared_ptr<const Resource> Resources::LoadAny(std::string_view path, std::type_index type) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(path);
    if (it != cache_.end()) {
        for (const Entry& e : it->second)
            if (e.type == type)
                return e.resource;
    } else {
        // The entry list is made before loading, so its key can serve as the path string below. A
        // failed load leaves the key in place with a null entry.
        it = cache_.emplace(std::string(path), std::vector<Entry>{}).first;
    }
    // Loading under the lock keeps two threads from loading the same file twice.
    std::shared_ptr<Resource> loaded = LoadFromFolders(searchPaths_, it->first, type);
    // A fit is charged to the budget by this very call, so it must run once per resource stored.
    if (loaded && !FitsBudget(it->first, loaded.get())) {
        it->second.push_back({type, nullptr, false, true}); // not read again until memory goes
        return nullptr;
    }
    if (loaded)
        loaded->SetPath(it->first);
    // Null is stored as well: the next call finds this entry in the loop above and returns null
    // without touching the disk.
    it->second.push_back({type, loaded});
    return loaded;
}

// Runs without the lock after copying the folders, since LoadFromFolders uses no member state. The
// budget is not checked until Adopt.
std::shared_ptr<Resource> Resources::Prepare(const std::string& path, std::type_index type) const {
    std::vector<std::string> folders;
    {
        std::lock_guard lock(mutex_);
        folders = searchPaths_;
    }
    std::shared_ptr<Resource> loaded = LoadFromFolders(folders, path, type);
    if (loaded)
        loaded->SetPath(path);
    return loaded;
}

bool Resources::IsCached(std::string_view path, std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(path);
    if (it == cache_.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [type](const Entry& e) { return e.type == type; });
}

// True means an entry was stored, even a null or refused one. False means this type already had an
// entry at the path, possibly a known miss, and the resource passed in is dropped.
bool Resources::Adopt(std::string path, std::type_index type, std::shared_ptr<Resource> resource) {
    std::lock_guard lock(mutex_);
    auto& entries = cache_[path];
    for (const Entry& e : entries)
        if (e.type == type)
            return false;
    if (resource && !FitsBudget(path, resource.get())) {
        entries.push_back({type, nullptr, false, true});
        return true;
    }
    entries.push_back({type, std::move(resource)});
    return true;
}

bool Resources::FitsBudget(const std::string& path, const Resource* resource) {
    const std::size_t bytes = resource->DecodedBytes();
    // Testing the size alone first keeps the unsigned subtraction from wrapping. With a budget of
    // 512 MiB and 300 in use, 200 more fits (300 is not above 312); a further 20 is refused, as
    // 500 is above 492.
    if (bytes > budget_ || decoded_ > budget_ - bytes) {
        Log::Error("resource '{}': it would take {} MiB decoded, past the {} MiB the loaded "
                   "files may take together ({} MiB in use) — it is left out",
                   path, bytes >> 20, budget_ >> 20, decoded_ >> 20);
        return false;
    }
    decoded_ += bytes;
    return true;
}

void Resources::SetDecodedBudget(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // Lowering the budget evicts nothing; it only decides what later loads may add.
    budget_ = bytes;
}

std::size_t Resources::decodedBytes() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

std::shared_ptr<Resource> Resources::LoadFromFolders(const std::vector<std::string>& folders,
                                                     const std::string& path,
                                                     std::type_index type) {
    const auto& table = LoaderTable();
    auto loader = table.find(type);
    if (loader == table.end()) {
        Log::Error("resource '{}': no loader for its type ({}) — is its module's "
                   "Register…Types() called at start-up?",
                   path, TypeName(type));
        return nullptr;
    }
    // Folders are the outer loop, so an earlier folder wins with its last extension over a later
    // folder with its first.
    for (const std::string& folder : folders) {
        for (const std::string& ext : loader->second.extensions) {
            std::string file = PathCombine(folder, path);
            file += '.';
            file += ext;
            if (!IsFile(file))
                continue;
            std::shared_ptr<Resource> r;
            try {
                r = loader->second.load(file);
            } catch (const std::exception& e) {
                // A loader that throws (a parser's exception) must not end the frame.
                Log::Error("resource '{}': could not load '{}': {}", path, file, e.what());
                return nullptr;
            }
            if (!r)
                Log::Error("resource '{}': could not load '{}'", path, file);
            // The first file that exists settles the request: if it fails to load, later folders
            // and extensions are not tried.
            return r;
        }
    }
    std::string tried;
    for (const std::string& ext : loader->second.extensions)
        tried += (tried.empty() ? "." : ", .") + ext;
    std::string where;
    for (const std::string& folder : folders)
        where += (where.empty() ? "" : ", ") + folder;
    Log::Error("resource '{}' not found ({} in: {}) — is it generated, and the path spelled as "
               "the file?",
               path, tried, where.empty() ? "no asset folders added" : where);
    return nullptr;
}

void Resources::Add(std::string path, std::shared_ptr<Resource> resource) {
    if (!resource) {
        Log::Error("Resources::Add('{}'): null resource ignored", path);
        return;
    }
    const Resource& object = *resource;
    // Taken through a reference, typeid gives the object's dynamic type. Lookups compare types
    // exactly, so asking for a base class will not find it.
    const std::type_index type(typeid(object));
    resource->SetPath(path);
    std::lock_guard lock(mutex_);
    auto& entries = cache_[std::move(path)];
    for (Entry& e : entries) {
        if (e.type == type) {
            // A file's resource counted against the budget gives its place to one that is not.
            if (e.resource && !e.added)
                decoded_ -= std::min(decoded_, e.resource->DecodedBytes());
            e.resource = std::move(resource);
            e.added = true;
            e.refused = false;
            return;
        }
    }
    entries.push_back({type, std::move(resource), true});
}

void Resources::Adopt(Resources&& other) {
    if (&other == this)
        return;
    // The cache is swapped out under the other object's lock, which is released before this one's
    // is taken. The two are never held together, so opposite adoptions cannot deadlock.
    Cache taken;
    {
        std::lock_guard lock(other.mutex_);
        taken.swap(other.cache_);
        other.decoded_ = 0;
    }
    for (auto& [path, entries] : taken)
        for (Entry& e : entries)
            Adopt(path, e.type, std::move(e.resource));
}

std::string Resources::FindFile(std::string_view relativePath) const {
    std::lock_guard lock(mutex_);
    for (const std::string& folder : searchPaths_) {
        std::string file = PathCombine(folder, relativePath);
        if (IsFile(file))
            return file;
    }
    return {};
}

std::size_t Resources::DropUnused() {
    std::lock_guard lock(mutex_);
    std::size_t dropped = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        auto& entries = it->second;
        const auto keep =
            std::remove_if(entries.begin(), entries.end(), [this, &dropped](const Entry& e) {
                if (e.refused)
                    return true; // the room it lacked may be there now
                // A count of one means only the cache holds it, and no new copy can be handed out
                // while the mutex is held. Known misses have no resource, so they stay.
                const bool drop = e.resource && !e.added && e.resource.use_count() == 1;
                if (drop) {
                    // Clamped so the unsigned total cannot wrap if the resource now reports more
                    // bytes than were charged.
                    decoded_ -= std::min(decoded_, e.resource->DecodedBytes());
                    ++dropped;
                }
                return drop;
            });
        entries.erase(keep, entries.end());
        // Erasing yields the next iterator, so the loop advances exactly once either way.
        it = entries.empty() ? cache_.erase(it) : std::next(it);
    }
    return dropped;
}

void Resources::Clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    decoded_ = 0;
}

std::size_t Resources::cachedCount() const {
    std::lock_guard lock(mutex_);
    // Null entries are skipped, so a path can be cached as missing yet not counted here.
    std::size_t n = 0;
    for (const auto& [path, entries] : cache_)
        for (const Entry& e : entries)
            if (e.resource)
                ++n;
    return n;
}

} // namespace engine
