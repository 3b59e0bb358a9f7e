// World: every loaded scene plus the objects kept across loads; runs the frame loop.
//
// Sections: lifetime and the current world; objects (create, find, destroy, keep); handles;
// construction batches; systems; the frame.
#pragma once

#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/string_hash.h"
#include "engine/core/time.h"
#include "engine/core/world_system.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class ObjectTemplate;

/// The scene graph and frame loop.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The ambient world that the design's static operations act on (components use their
    /// `world()`; docs/glossary.md says where the ambient world is still read).
    static World* Current();
    /// Makes `world` current (null clears it).
    static void SetCurrent(World* world);
    /// This world's id (part of every handle it issues).
    std::uint32_t id() const { return id_; }
    /// The live world with id `id`, or null once it is gone.
    static World* FromId(std::uint32_t id);

    // --- objects ---
    /// Creates an active object under `parent` (null: a new root, after the existing ones).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// The first active object named `name` (roots in creation order, depth first), or null.
    SceneObject* Find(std::string_view name);
    /// The first active object tagged `tag`, or null.
    SceneObject* FindWithTag(std::string_view tag);
    /// Every active object tagged `tag`, in the fixed order.
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);
    /// The first active object tagged `tag` (in the fixed order) that `accept` takes, or null;
    /// allocates nothing (per-frame lookups such as the main camera's).
    SceneObject* FindWithTagWhere(std::string_view tag, bool (*accept)(const SceneObject&));
    /// The first component of type T on an active object, or null.
    template <typename T>
    T* FindObjectOfType() {
        T* found = nullptr;
        VisitActive([&](SceneObject& o) {
            if (!found)
                found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    /// Every component of type T on active objects, in the fixed order.
    template <typename T>
    std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        VisitActive([&](SceneObject& o) {
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    /// Builds `recipe` as a new root at a world position and rotation; hooks run before it returns.
    SceneObject* Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                             const glm::quat& rotation);
    /// Removes `object` and its subtree at the end of this frame, or `delay` scaled seconds later.
    void Destroy(SceneObject* object, float delay = 0.0f);
    /// Removes `component` at the end of this frame, or `delay` scaled seconds later.
    void Destroy(Component* component, float delay = 0.0f);
    /// Keeps the root of `object` across scene loads.
    void DontDestroyOnLoad(SceneObject* object);
    /// The root objects in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    /// Number of live objects.
    std::size_t objectCount() const { return objectCount_; }
    /// Scene id that newly created objects get (the scene manager sets it).
    void SetActiveSceneId(std::uint32_t id) { activeSceneId_ = id; }
    std::uint32_t activeSceneId() const { return activeSceneId_; }
    /// Destroys now every root that belongs to no kept set and is not in `keepSceneId`.
    void DestroyScenesExcept(std::uint32_t keepSceneId);
    /// Destroys now every root of scene `sceneId` that is not kept.
    void DestroyScene(std::uint32_t sceneId);
    /// Destroys every object now (teardown and test resets).
    void Clear();

    // --- handles ---
    /// The live object or component a handle names, or null.
    Object* Resolve(const Handle& handle) const;

    // --- construction batches ---
    /// Opens a batch: objects created until the matching EndBatch get their hooks at its end.
    void BeginBatch() { ++batchDepth_; }
    /// Closes a batch; at the outermost close the new objects enter the hierarchy.
    void EndBatch();
    /// True while a batch is open.
    bool InBatch() const { return batchDepth_ > 0; }

    // --- systems ---
    /// Adds a system; systems are called in the order added.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systemIndex_[std::type_index(typeid(T))] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    /// Adds a system of type Impl that GetSystem<Iface>() finds (backends behind an interface).
    template <typename Iface, typename Impl, typename... Args>
    Impl& AddSystemAs(Args&&... args) {
        auto sys = std::make_unique<Impl>(std::forward<Args>(args)...);
        Impl& ref = *sys;
        systemIndex_[std::type_index(typeid(Iface))] = static_cast<Iface*>(sys.get());
        systemIndex_[std::type_index(typeid(Impl))] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    /// The system of type T, or null.
    template <typename T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// The system of type T, added on first use.
    template <typename T>
    T& GetOrAddSystem() {
        if (T* s = GetSystem<T>())
            return *s;
        return AddSystem<T>();
    }

    // --- the frame ---
    /// Runs one frame of `dt` unscaled seconds. A scene swapped in at its end gets its Starts
    /// before the frame is drawn.
    void Step(float dt);
    /// The frame clock.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    /// The screen (window or headless frame) in pixels.
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    /// The shared random generator.
    Random& random() { return random_; }
    /// Work handed over from other threads, run at the start of each frame.
    MainThreadQueue& mainThread() { return mainThread_; }
    /// Behaviours that receive Update (for diagnostics and benchmarks).
    std::size_t behaviourCount() const { return behaviourCount_; }
    /// Calls `visit` for every active object in the fixed order until it returns false.
    template <typename F>
    void VisitActive(F&& visit) {
        for (std::size_t i = 0; i < roots_.size(); ++i)
            if (!VisitActiveFrom(*roots_[i], visit))
                return;
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    struct DelayedDestroy {
        Handle handle;
        double dueTime;
    };
    // Entries live in the world's own arena (see indexMemory_): they are only ever dropped all
    // together, so a million names go in one release instead of a free per name.
    using NameIndex = std::pmr::unordered_map<std::pmr::string, std::pmr::vector<SceneObject*>,
                                              StringHash, std::equal_to<>>;

    template <typename F>
    static bool VisitActiveFrom(SceneObject& o, F& visit) {
        if (!o.activeInHierarchy_)
            return true;
        if (!visit(o))
            return false;
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (!VisitActiveFrom(*o.children_[i], visit))
                return false;
        return true;
    }

    void Register(Object& object);
    void ScheduleDestroy(Object& object, float delay);
    void Unregister(Object& object);
    using IndexSlot = std::uint32_t SceneObject::*;
    static void IndexAdd(NameIndex& index, const std::string& key, SceneObject* o, IndexSlot slot);
    static void IndexRemove(NameIndex& index, const std::string& key, SceneObject* o,
                            IndexSlot slot);
    void DestroyRootsNow(const std::vector<SceneObject*>& doomed);
    void DetachMarkedRoots();
    SceneObject* FirstActive(const NameIndex& index, std::string_view key,
                             bool (*accept)(const SceneObject&) = nullptr);
    void RefreshOrder();
    void OnComponentAttached(Component& c);
    void RefreshActive(SceneObject& o, bool parentActive);
    void MarkActive(SceneObject& o, bool parentActive);
    void NotifyMarked(std::size_t from);
    void NotifyComponent(Component& c);
    void OnRenamed(SceneObject& o, const std::string& oldName);
    void OnRetagged(SceneObject& o, const std::string& oldTag);
    void OnHierarchyChanged() { orderDirty_ = true; }
    void Reparent(SceneObject& o, SceneObject* parent, bool keepWorldPose);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestruction();
    void DestroyNow(SceneObject& o);
    void TearDown(SceneObject& o);
    // Takes `o` (and, with `children`, its subtree) out of the name and tag indexes.
    void Unindex(SceneObject& o, bool children = true);
    void DestroyComponentNow(Component& c);
    std::unique_ptr<SceneObject> Detach(SceneObject& o);

    std::uint32_t id_;
    World* nextLive_ = nullptr; // the live world created before this one
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::size_t objectCount_ = 0;
    std::pmr::monotonic_buffer_resource indexMemory_; // before the indexes: it outlives them
    NameIndex byName_{&indexMemory_};
    NameIndex byTag_{&indexMemory_};
    bool closing_ = false; // the destructor is tearing every object down
    bool orderDirty_ = false;
    std::uint32_t nextOrder_ = 0;
    int batchDepth_ = 0;
    std::vector<SceneObject*> batchRoots_;
    std::vector<Handle> activation_; // objects whose active state just changed, hooks pending
    std::uint32_t activeSceneId_ = 0;

    std::vector<Behaviour*> behaviours_; // Update order; null entries are compacted each frame
    std::size_t behaviourCount_ = 0;
    bool behavioursHoles_ = false;
    std::vector<Handle> startQueue_;
    std::vector<Handle> startRunning_;

    std::vector<Handle> pendingDestroy_;
    std::vector<Handle> destroying_;
    std::vector<std::unique_ptr<SceneObject>> detachedSpare_; // DetachMarkedRoots' reused list
    std::vector<DelayedDestroy> delayedDestroy_;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemIndex_;

    Time time_;
    Screen screen_;
    Random random_;
    MainThreadQueue mainThread_;
    double fixedAccumulator_ = 0.0;
};

/// Makes a world current for a scope and restores the previous one after.
class CurrentWorldScope {
public:
    explicit CurrentWorldScope(World& world) : previous_(World::Current()) {
        World::SetCurrent(&world);
    }
    ~CurrentWorldScope() { World::SetCurrent(previous_); }
    CurrentWorldScope(const CurrentWorldScope&) = delete;
    CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

private:
    World* previous_;
};

} // namespace engine
