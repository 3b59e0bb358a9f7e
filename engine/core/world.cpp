#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/reflect/type_registry.h" // layers: allowed — components learn their type name

#include <algorithm>
#include <atomic>
#include <cmath>
#include <tuple>

namespace engine {

namespace {

// The current world is the engine's one ambient context: the design's static operations act on
// it (docs/glossary.md, "Reaching the world"). Only the main thread touches it.
World*& CurrentSlot() {
    static World* current = nullptr;
    return current;
}

// The newest live world; each links to the one created before it, so a handle resolves through
// the world that issued it. Almost always one; main thread only, like the worlds themselves.
World*& LiveHead() {
    static World* head = nullptr;
    return head;
}

std::uint32_t NextWorldId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

constexpr int kMaxDrainRounds = 16;
constexpr int kMaxFixedStepsPerFrame = 8;

} // namespace

Object* ResolveHandle(const Handle& handle) {
    if (handle.IsNull())
        return nullptr;
    const World* w = World::FromId(handle.world);
    return w ? w->Resolve(handle) : nullptr;
}

World::World() : id_(NextWorldId()) {
    nextLive_ = LiveHead();
    LiveHead() = this;
    if (!Current())
        SetCurrent(this);
}

World::~World() {
    World* previous = Current();
    SetCurrent(this);
    // Objects go first, so their OnDestroy still reaches every system.
    Clear();
    systemIndex_.clear();
    // Systems go last and in reverse, so none outlives one that it may call.
    while (!systems_.empty())
        systems_.pop_back();
    // Never leave a destroyed world current: the next world created takes its place.
    SetCurrent(previous == this ? nullptr : previous);
    for (World** link = &LiveHead(); *link; link = &(*link)->nextLive_)
        if (*link == this) {
            *link = nextLive_;
            break;
        }
}

World* World::FromId(std::uint32_t id) {
    for (World* w = LiveHead(); w; w = w->nextLive_)
        if (w->id_ == id)
            return w;
    return nullptr;
}

World* World::Current() {
    return CurrentSlot();
}

void World::SetCurrent(World* world) {
    CurrentSlot() = world;
}

// ---------------------------------------------------------------------------------------------
// Handles

void World::Register(Object& object) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.object = &object;
    object.handle_ = {id_, index, slot.generation};
    object.world_ = this;
}

void World::Unregister(Object& object) {
    const Handle h = object.handle_;
    if (h.world != id_ || h.index >= slots_.size())
        return;
    Slot& slot = slots_[h.index];
    if (slot.object != &object)
        return;
    slot.object = nullptr;
    if (++slot.generation == 0)
        slot.generation = 1;
    freeSlots_.push_back(h.index);
}

Object* World::Resolve(const Handle& handle) const {
    if (handle.world != id_ || handle.index >= slots_.size())
        return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject& o = *owned;
    Register(o);
    ++objectCount_;
    o.sceneId_ = parent ? parent->sceneId_ : activeSceneId_;
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
        orderDirty_ = true;
    } else {
        roots_.push_back(std::move(owned));
        // A new root comes last in the fixed order, so the ranks stay valid without a re-walk.
        o.order_ = nextOrder_++;
    }
    IndexAdd(byName_, o.name_, &o, &SceneObject::nameSlot_);
    IndexAdd(byTag_, o.tag_, &o, &SceneObject::tagSlot_);
    if (batchDepth_ > 0) {
        o.inBatch_ = true;
        if (!parent || !parent->inBatch_)
            batchRoots_.push_back(&o);
    } else {
        o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    }
    return o;
}

void World::IndexAdd(NameIndex& index, const std::string& key, SceneObject* o, IndexSlot slot) {
    auto it = index.find(std::string_view(key));
    if (it == index.end())
        it = index
                 .emplace(std::piecewise_construct, std::forward_as_tuple(std::string_view(key)),
                          std::forward_as_tuple())
                 .first;
    o->*slot = static_cast<std::uint32_t>(it->second.size());
    it->second.push_back(o);
}

void World::IndexRemove(NameIndex& index, const std::string& key, SceneObject* o, IndexSlot slot) {
    auto it = index.find(std::string_view(key));
    if (it == index.end())
        return;
    // Each object knows its place, so leaving is constant time however many share the name
    // (a pile of casings); the last one takes the place. Lookups pick by order_, not position.
    auto& v = it->second;
    const std::uint32_t at = o->*slot;
    if (at >= v.size() || v[at] != o)
        return;
    v[at] = v.back();
    v[at]->*slot = at;
    v.pop_back();
    // Keep the emptied entry: names come back (pooled effects, renames), and erasing would
    // allocate again on their return.
}

void World::OnRenamed(SceneObject& o, const std::string& oldName) {
    IndexRemove(byName_, oldName, &o, &SceneObject::nameSlot_);
    IndexAdd(byName_, o.name_, &o, &SceneObject::nameSlot_);
}

void World::OnRetagged(SceneObject& o, const std::string& oldTag) {
    IndexRemove(byTag_, oldTag, &o, &SceneObject::tagSlot_);
    IndexAdd(byTag_, o.tag_, &o, &SceneObject::tagSlot_);
}

void World::RefreshOrder() {
    std::uint32_t rank = 0;
    struct Walker {
        std::uint32_t& rank;
        void Visit(SceneObject& o) {
            o.order_ = rank++;
            for (auto& c : o.children_)
                Visit(*c);
        }
    } walker{rank};
    for (auto& r : roots_)
        walker.Visit(*r);
    nextOrder_ = rank;
    orderDirty_ = false;
}

SceneObject* World::FirstActive(const NameIndex& index, std::string_view key,
                                bool (*accept)(const SceneObject&)) {
    auto it = index.find(key);
    if (it == index.end())
        return nullptr;
    SceneObject* best = nullptr;
    for (SceneObject* o : it->second) {
        if (!o->activeInHierarchy_ || (accept && !accept(*o)))
            continue;
        if (!best) {
            best = o;
            continue;
        }
        if (orderDirty_)
            RefreshOrder();
        if (o->order_ < best->order_)
            best = o;
    }
    return best;
}

SceneObject* World::Find(std::string_view name) {
    return FirstActive(byName_, name);
}

SceneObject* World::FindWithTag(std::string_view tag) {
    return FirstActive(byTag_, tag);
}

SceneObject* World::FindWithTagWhere(std::string_view tag, bool (*accept)(const SceneObject&)) {
    return FirstActive(byTag_, tag, accept);
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end())
        return out;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_)
            out.push_back(o);
    if (out.size() > 1) {
        if (orderDirty_)
            RefreshOrder();
        std::sort(out.begin(), out.end(),
                  [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
    }
    return out;
}

SceneObject* World::Instantiate(const ObjectTemplate& recipe, const glm::vec3& position,
                                const glm::quat& rotation) {
    BeginBatch();
    SceneObject* root = recipe.Build(*this, nullptr);
    if (root) {
        root->transform_.SetLocalPosition(position);
        root->transform_.SetLocalRotation(rotation);
    }
    EndBatch();
    if (!root && !recipe.ExplainsFailures())
        Log::Error("Instantiate: template \"{}\" could not be built", recipe.name());
    return root;
}

void World::Destroy(SceneObject* object, float delay) {
    if (object)
        ScheduleDestroy(*object, delay);
}

void World::Destroy(Component* component, float delay) {
    if (component)
        ScheduleDestroy(*component, delay);
}

void World::ScheduleDestroy(Object& object, float delay) {
    if (object.destroying_)
        return;
    if (delay > 0.0f) {
        delayedDestroy_.push_back({object.handle(), time_.time + delay});
        return;
    }
    object.destroying_ = true;
    pendingDestroy_.push_back(object.handle());
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object)
        return;
    SceneObject* root = object;
    while (root->parent_)
        root = root->parent_;
    root->kept_ = true;
}

void World::DestroyScenesExcept(std::uint32_t keepSceneId) {
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->kept_ && r->sceneId_ != keepSceneId)
            doomed.push_back(r.get());
    DestroyRootsNow(doomed);
}

void World::DestroyScene(std::uint32_t sceneId) {
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->kept_ && r->sceneId_ == sceneId)
            doomed.push_back(r.get());
    DestroyRootsNow(doomed);
}

void World::DestroyRootsNow(const std::vector<SceneObject*>& doomed) {
    // Torn down one by one in order (the hooks run as they always did), then taken out of the
    // roots in one pass: erasing each from the middle would cost the whole list every time.
    bool any = false;
    for (SceneObject* o : doomed) {
        if (o->parent_ || o->detachPending_ || Resolve(o->handle_) != o)
            continue;
        TearDown(*o);
        o->detachPending_ = true;
        any = true;
    }
    if (any)
        DetachMarkedRoots();
}

void World::DetachMarkedRoots() {
    // The spare list's capacity is reused: casings and effects expire nearly every frame. A
    // destructor that destroys again while this runs finds the spare taken and uses its own.
    std::vector<std::unique_ptr<SceneObject>> gone;
    gone.swap(detachedSpare_);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (roots_[i]->detachPending_)
            gone.push_back(std::move(roots_[i]));
        else if (keep++ != i)
            roots_[keep - 1] = std::move(roots_[i]);
    }
    roots_.resize(keep);
    // Freed after the list is whole again, so a destructor never sees it half compacted.
    gone.clear();
    detachedSpare_.swap(gone);
}

void World::Clear() {
    // Every object's hooks run as in a scene swap (newest root first, the rest still there to
    // be asked); the name and tag indexes then go in one pass instead of an entry per object,
    // before the objects are freed, so that no lookup meets a freed object.
    closing_ = true;
    std::vector<SceneObject*> doomed;
    while (!roots_.empty()) {
        doomed.clear();
        for (std::size_t i = roots_.size(); i-- > 0;)
            doomed.push_back(roots_[i].get());
        for (SceneObject* o : doomed) {
            if (o->parent_ || o->detachPending_ || Resolve(o->handle_) != o)
                continue;
            TearDown(*o);
            o->detachPending_ = true;
        }
        const bool allDoomed = std::all_of(roots_.begin(), roots_.end(),
                                           [](const auto& r) { return r->detachPending_; });
        if (allDoomed) {
            byName_.clear();
            byTag_.clear();
        } else {
            // A hook made new objects: they stay findable, and only the doomed leave.
            for (const auto& r : roots_)
                if (r->detachPending_)
                    Unindex(*r);
        }
        DetachMarkedRoots();
    }
    pendingDestroy_.clear();
    delayedDestroy_.clear();
    startQueue_.clear();
}

// ---------------------------------------------------------------------------------------------
// Hierarchy and hooks

void World::EndBatch() {
    if (batchDepth_ <= 0)
        return;
    if (--batchDepth_ > 0)
        return;
    std::vector<SceneObject*> roots;
    roots.swap(batchRoots_);
    struct Clearer {
        void Visit(SceneObject& o) {
            o.inBatch_ = false;
            for (auto& c : o.children_)
                Visit(*c);
        }
    } clearer;
    for (SceneObject* r : roots)
        clearer.Visit(*r);
    // Every part is active before the first Awake, so a part finds the others; no hook runs
    // until NotifyMarked, so the raw pointers above stay valid.
    const std::size_t from = activation_.size();
    for (SceneObject* r : roots)
        MarkActive(*r, r->parent_ ? r->parent_->activeInHierarchy_ : true);
    NotifyMarked(from);
}

void World::OnComponentAttached(Component& c) {
    Register(c);
    if (!c.type_)
        c.type_ = TypeRegistry::Instance().Find(std::type_index(typeid(c)));
    if (c.IsBehaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        b.updateIndex_ = static_cast<std::uint32_t>(behaviours_.size());
        behaviours_.push_back(&b);
        ++behaviourCount_;
    }
    if (!c.owner_->inBatch_)
        NotifyComponent(c);
}

void World::NotifyComponent(Component& c) {
    SceneObject& o = *c.owner_;
    if (o.inBatch_)
        return;
    if (o.activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
        c.awoken_ = true;
        c.Awake();
    }
    const bool want = o.activeInHierarchy_ && c.awoken_ && c.SelfEnabled() && !c.destroying_;
    if (want == c.enabledNotified_)
        return;
    c.enabledNotified_ = want;
    if (want) {
        c.OnEnable();
        if (c.IsBehaviour()) {
            auto& b = static_cast<Behaviour&>(c);
            if (!b.started_ && !b.startQueued_) {
                b.startQueued_ = true;
                startQueue_.push_back(b.handle());
            }
        }
    } else {
        c.OnDisable();
    }
}

void World::RefreshActive(SceneObject& o, bool parentActive) {
    const std::size_t from = activation_.size();
    MarkActive(o, parentActive);
    NotifyMarked(from);
}

// Flags first, hooks after: every hook sees the final state of the whole subtree, and a hook
// that re-parents, toggles or destroys objects cannot make the walk skip or revisit one.
void World::MarkActive(SceneObject& o, bool parentActive) {
    if (o.inBatch_)
        return; // its batch's end brings it in
    const bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_)
        return;
    o.activeInHierarchy_ = now;
    if (!now)
        ++o.deactivations_;
    activation_.push_back(o.handle());
    for (auto& c : o.children_)
        MarkActive(*c, now);
}

void World::NotifyMarked(std::size_t from) {
    // A hook may start a nested refresh: it appends after `to` and truncates back to its own
    // start before returning, so this range stays ours. Handles, since a hook may destroy.
    const std::size_t to = activation_.size();
    for (std::size_t i = from; i < to; ++i) {
        auto* o = static_cast<SceneObject*>(Resolve(activation_[i]));
        if (!o)
            continue;
        // Index loop: a hook may add components while we walk.
        for (std::size_t k = 0; k < o->components_.size(); ++k)
            NotifyComponent(*o->components_[k]);
    }
    activation_.resize(from);
}

void World::Reparent(SceneObject& o, SceneObject* parent, bool keepWorldPose) {
    if (parent == o.parent_)
        return;
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == &o) {
            Log::Error("SetParent: \"{}\" cannot become a child of its own descendant \"{}\"",
                       o.name_, parent->name_);
            return;
        }
    }
    const glm::vec3 pos = o.transform_.position();
    const glm::quat rot = o.transform_.rotation();
    const glm::vec3 scale = o.transform_.lossyScale();
    std::unique_ptr<SceneObject> owned = Detach(o);
    if (!owned)
        return;
    o.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(owned));
    if (keepWorldPose) {
        o.transform_.SetPosition(pos);
        o.transform_.SetRotation(rot);
        glm::vec3 local = scale;
        if (parent) {
            const glm::vec3 ps = parent->transform_.lossyScale();
            for (int i = 0; i < 3; ++i)
                local[i] = std::abs(ps[i]) > 1e-12f ? scale[i] / ps[i] : scale[i];
        }
        o.transform_.SetLocalScale(local);
    }
    orderDirty_ = true;
    if (o.inBatch_) {
        // Moved out from under its batch's roots: it must still be reached when the batch ends.
        if ((!parent || !parent->inBatch_) &&
            std::find(batchRoots_.begin(), batchRoots_.end(), &o) == batchRoots_.end())
            batchRoots_.push_back(&o);
        return;
    }
    RefreshActive(o, parent ? parent->activeInHierarchy_ : true);
}

std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
    auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
    // From the back: the newest go first most often (Clear, short-lived effects).
    auto rit = std::find_if(siblings.rbegin(), siblings.rend(),
                            [&](const auto& p) { return p.get() == &o; });
    if (rit == siblings.rend())
        return nullptr;
    auto it = std::next(rit).base();
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    o.parent_ = nullptr;
    return owned;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::TearDown(SceneObject& o) {
    o.destroying_ = true;
    if (o.inBatch_)
        batchRoots_.erase(std::remove(batchRoots_.begin(), batchRoots_.end(), &o),
                          batchRoots_.end());
    if (o.activeInHierarchy_)
        ++o.deactivations_;
    o.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            c.OnDisable();
        }
        if (c.awoken_) {
            c.awoken_ = false;
            c.OnDestroy();
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        TearDown(*o.children_[i]);
    for (auto& c : o.components_) {
        c->destroying_ = true;
        if (c->IsBehaviour()) {
            auto& b = static_cast<Behaviour&>(*c);
            if (b.updateIndex_ < behaviours_.size() && behaviours_[b.updateIndex_] == &b) {
                behaviours_[b.updateIndex_] = nullptr;
                behavioursHoles_ = true;
                --behaviourCount_;
            }
        }
        Unregister(*c);
    }
    // A closing world drops its indexes whole once every object is torn down.
    if (!closing_)
        Unindex(o, false);
    Unregister(o);
    --objectCount_;
}

void World::Unindex(SceneObject& o, bool children) {
    IndexRemove(byName_, o.name_, &o, &SceneObject::nameSlot_);
    IndexRemove(byTag_, o.tag_, &o, &SceneObject::tagSlot_);
    if (children)
        for (auto& c : o.children_)
            Unindex(*c);
}

void World::DestroyNow(SceneObject& o) {
    TearDown(o);
    std::unique_ptr<SceneObject> owned = Detach(o);
    owned.reset();
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.owner_;
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    if (c.IsBehaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        if (b.updateIndex_ < behaviours_.size() && behaviours_[b.updateIndex_] == &b) {
            behaviours_[b.updateIndex_] = nullptr;
            behavioursHoles_ = true;
            --behaviourCount_;
        }
    }
    Unregister(c);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != o.components_.end())
        o.components_.erase(it);
}

void World::ProcessDestruction() {
    if (!delayedDestroy_.empty()) {
        for (std::size_t i = 0; i < delayedDestroy_.size();) {
            if (time_.time + 1e-9 >= delayedDestroy_[i].dueTime) {
                if (Object* obj = Resolve(delayedDestroy_[i].handle)) {
                    if (!obj->destroying_) {
                        obj->destroying_ = true;
                        pendingDestroy_.push_back(delayedDestroy_[i].handle);
                    }
                }
                delayedDestroy_[i] = delayedDestroy_.back();
                delayedDestroy_.pop_back();
            } else {
                ++i;
            }
        }
    }
    bool rootsMarked = false;
    for (int round = 0; round < kMaxDrainRounds && !pendingDestroy_.empty(); ++round) {
        destroying_.swap(pendingDestroy_);
        for (const Handle& h : destroying_) {
            Object* obj = Resolve(h);
            if (!obj)
                continue;
            if (auto* so = dynamic_cast<SceneObject*>(obj)) {
                if (so->parent_) {
                    DestroyNow(*so);
                } else {
                    // Roots leave their list together at the end of the round.
                    TearDown(*so);
                    so->detachPending_ = true;
                    rootsMarked = true;
                }
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                DestroyComponentNow(*c);
            }
        }
        destroying_.clear();
        if (rootsMarked) {
            rootsMarked = false;
            DetachMarkedRoots();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
    for (int round = 0; round < kMaxDrainRounds && !startQueue_.empty(); ++round) {
        startRunning_.swap(startQueue_);
        for (const Handle& h : startRunning_) {
            auto* b = static_cast<Behaviour*>(Resolve(h));
            if (!b)
                continue;
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled())
                continue;
            b->started_ = true;
            b->Start();
        }
        startRunning_.clear();
    }
}

void World::RunUpdates() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabled_ && b->owner_->activeInHierarchy_)
            b->Update();
    }
    if (behavioursHoles_) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (!b)
                continue;
            b->updateIndex_ = static_cast<std::uint32_t>(out);
            behaviours_[out++] = b;
        }
        behaviours_.resize(out);
        behavioursHoles_ = false;
    }
}

void World::RunLateUpdates() {
    // Behaviours added meanwhile wait for their Start; destroyed ones left holes, closed by the
    // next RunUpdates.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabled_ && b->owner_->activeInHierarchy_)
            b->LateUpdate();
    }
}

void World::Step(float dt) {
    CurrentWorldScope scope(*this);
    // NaN, infinities and negatives would poison every clock; a caller's bad frame is no time.
    if (!(dt >= 0.0f) || !std::isfinite(dt))
        dt = 0.0f;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // Index loops throughout: a hook may add a system (the first StartSequence does).
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnInput(*this);
    mainThread_.Drain();
    RunStarts();

    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    if (step > 0.0) {
        // A small tolerance so that a frame of exactly one step is not lost to rounding. Steps
        // beyond the cap are dropped, not owed: a long frame (or a huge one) costs at most
        // kMaxFixedStepsPerFrame steps and the accumulator keeps only the remainder.
        const double due = std::floor((fixedAccumulator_ + 1e-7) / step);
        const int steps =
            due >= kMaxFixedStepsPerFrame ? kMaxFixedStepsPerFrame : static_cast<int>(due);
        fixedAccumulator_ = due > kMaxFixedStepsPerFrame ? std::fmod(fixedAccumulator_, step)
                                                         : fixedAccumulator_ - due * step;
        for (int n = 0; n < steps; ++n)
            for (std::size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->OnFixedStep(*this, static_cast<float>(step));
    }
    if (!(fixedAccumulator_ >= 0.0))
        fixedAccumulator_ = 0.0;

    RunUpdates();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnAfterUpdate(*this);
    RunLateUpdates();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnAnimate(*this);
    ProcessDestruction();
    const std::uint32_t sceneBefore = activeSceneId_;
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnEndOfFrame(*this);
    ProcessDestruction();
    if (activeSceneId_ != sceneBefore) {
        // A scene swapped in is first drawn as its Starts leave it, never as its file was.
        RunStarts();
        ProcessDestruction();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnPresent(*this);
}

} // namespace engine
