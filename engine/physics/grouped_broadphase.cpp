/*
 * Splits broadphase objects between Bullet's own trees and plain lists, one list per filter value,
 * for objects that would not pair with their own kind. createProxy makes the choice, and the
 * proxy's stage then tells destroyProxy and setAabb which side it is on. Tree objects go through
 * the base class and are then paired with the lists, while list members search the trees and the
 * other lists themselves. Both sides share one pair cache and one id counter.
 */
#include "engine/physics/grouped_broadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace engine::physics_detail {

// A group's object: Bullet's proxy with a node of its own that is in no tree. The node holds
// the box, widened by Bullet's margin when it moves, which the shared step reads when it drops
// pairs whose boxes no longer touch.
struct GroupedBroadphase::Member : btDbvtProxy {
    using btDbvtProxy::btDbvtProxy;
    btDbvtNode node{};
    std::size_t slot = 0;
};

namespace {

// Pairs one fixed proxy with each leaf a tree query reports; it holds references, so it must not
// outlive the query.
struct PairAdder : btDbvt::ICollide {
    PairAdder(btOverlappingPairCache& c, btDbvtProxy& p) : cache(c), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other != &proxy)
            cache.addOverlappingPair(&proxy, other); // the cache applies the filters
    }
    btOverlappingPairCache& cache;
    btDbvtProxy& proxy;
};

} // namespace

GroupedBroadphase::GroupedBroadphase(int sharedFilters) : sharedFilters_(sharedFilters) {}

// A group never pairs with itself when its own bit is not in its mask; filter 0 pairs with
// nothing at all (triggers, which only rays find).
bool GroupedBroadphase::KeptApart(int filter, int mask) const {
    // With no shared filters, filter 4 and mask 3 have no common bit and go to a list; filter 4
    // and mask 6 share 4 and stay in the trees.
    return filter == 0 || ((filter & mask) == 0 && (filter & sharedFilters_) == 0);
}

GroupedBroadphase::~GroupedBroadphase() {
    // Bullet's world destroys every proxy before its broadphase; anything left is freed here.
    for (auto& g : groups_)
        for (Member* m : g->members) {
            // Members are built by placement new in Bullet's aligned memory, so destructor and
            // free are separate calls; the group's raw pointers free nothing themselves.
            m->~Member();
            btAlignedFree(m);
        }
}

GroupedBroadphase::Group* GroupedBroadphase::GroupOf(const btBroadphaseProxy* proxy) const {
    const int stage = static_cast<const btDbvtProxy*>(proxy)->stage;
    if (stage < kGroupStage)
        return nullptr;
    // kGroupStage lies above Bullet's own stages, so no tree proxy gets here. Groups are never
    // removed or reordered, which keeps the index valid: kGroupStage + 2 is groups_[2].
    return groups_[static_cast<std::size_t>(stage - kGroupStage)].get();
}

int GroupedBroadphase::groupedCount() const {
    std::size_t count = 0;
    for (const auto& g : groups_)
        count += g->members.size();
    return static_cast<int>(count);
}

void GroupedBroadphase::PairWithOthers(btDbvtProxy* proxy, const Group* own) {
    if (proxy->m_collisionFilterGroup == 0 || proxy->m_collisionFilterMask == 0)
        return;
    const btDbvtVolume& volume = proxy->leaf->volume;
    // Only a list member needs the trees searched, since the base class pairs shared proxies among
    // themselves. stack_ is scratch space, so these queries must not nest.
    if (own) {
        PairAdder adder(*m_paircache, *proxy);
        for (btDbvt& set : m_sets)
            if (set.m_root)
                set.collideTVNoStackAlloc(set.m_root, volume, stack_, adder);
    }
    for (const auto& g : groups_) {
        // Only groups whose members may pair with it; a list, walked whole.
        if (g.get() == own || (g->filter & proxy->m_collisionFilterMask) == 0)
            continue;
        // The group test checked one direction of the filters; each member's own mask supplies the
        // other. Repeating a known pair is harmless, as Bullet's hashed cache returns the entry it
        // has.
        for (Member* m : g->members)
            if ((m->m_collisionFilterMask & proxy->m_collisionFilterGroup) != 0 &&
                Intersect(m->node.volume, volume))
                m_paircache->addOverlappingPair(proxy, m);
    }
}

btBroadphaseProxy* GroupedBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask,
                                                  btDispatcher* dispatcher) {
    if (!KeptApart(collisionFilterGroup, collisionFilterMask)) {
        auto* proxy = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                          collisionFilterGroup, collisionFilterMask, dispatcher));
        PairWithOthers(proxy, nullptr);
        return proxy;
    }
    std::size_t index = 0;
    while (index < groups_.size() && groups_[index]->filter != collisionFilterGroup)
        ++index;
    if (index == groups_.size()) {
        groups_.push_back(std::make_unique<Group>());
        groups_.back()->filter = collisionFilterGroup;
    }
    Group& group = *groups_[index];
    auto* member = new (btAlignedAlloc(sizeof(Member), 16))
        Member(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    member->stage = kGroupStage + static_cast<int>(index);
    // Drawn from the base class's counter so that ids stay unique across trees and lists; the pair
    // cache hashes them.
    member->m_uniqueId = ++m_gid;
    member->node.volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    member->node.data = member;
    // PairWithOthers and Bullet's cleanup read the box through leaf, so it is set before the
    // pairing below.
    member->leaf = &member->node;
    member->slot = group.members.size();
    group.members.push_back(member);
    PairWithOthers(member, &group);
    return member;
}

void GroupedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Group* group = GroupOf(proxy);
    if (!group) {
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
        return;
    }
    auto* member = static_cast<Member*>(proxy);
    Member* last = group->members.back();
    // Fills the gap with the last member: destroying A in [A, B, C] leaves [C, B], with C's slot
    // now 0. If the member is the last itself, the two assignments change nothing.
    group->members[member->slot] = last;
    last->slot = member->slot;
    group->members.pop_back();
    m_paircache->removeOverlappingPairsContainingProxy(member, dispatcher);
    member->~Member();
    btAlignedFree(member);
    m_needcleanup = true;
}

void GroupedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher) {
    Group* group = GroupOf(proxy);
    if (!group) {
        // The shared trees pair it among themselves; a leaf that moved (or changed trees) is
        // paired with the groups here.
        auto* shared = static_cast<btDbvtProxy*>(proxy);
        const btDbvtNode* leafBefore = shared->leaf;
        // A copy, because the base call can change the leaf's volume in place and the comparison
        // needs the old one.
        const btDbvtVolume volumeBefore = shared->leaf->volume;
        btDbvtBroadphase::setAabb(shared, aabbMin, aabbMax, dispatcher);
        if (shared->leaf != leafBefore || NotEqual(shared->leaf->volume, volumeBefore))
            PairWithOthers(shared, nullptr);
        return;
    }
    auto* member = static_cast<Member*>(proxy);
    member->m_aabbMin = aabbMin;
    member->m_aabbMax = aabbMax;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // As Bullet's tree does: a box that stays within its widened one pairs nothing new.
    if (member->node.volume.Contain(box))
        return;
    // With a margin of 0.05, an edge from 0.1 to 1.1 is stored as 0.05 to 1.15, so a later move to
    // 0.14 to 1.14 returns above.
    box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
    member->node.volume = box;
    m_needcleanup = true;
    PairWithOthers(member, group);
}

void GroupedBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    if (!dynamic_cast<GroupedRayCallback*>(&rayCallback))
        return;
    for (const auto& g : groups_)
        for (Member* m : g->members) {
            // The ray may carry a box, so the member is grown by it instead: 2 to 3 with a box of
            // -0.5 to 0.5 becomes 1.5 to 3.5. The minimum comes first because m_signs picks
            // corners by index.
            const btVector3 bounds[2] = {m->node.volume.Mins() - aabbMax,
                                         m->node.volume.Maxs() - aabbMin};
            btScalar enter = 0;
            if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds,
                           enter, 0, rayCallback.m_lambda_max))
                rayCallback.process(m);
        }
}

void GroupedBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const auto& g : groups_)
        for (Member* m : g->members)
            if (Intersect(m->node.volume, bounds))
                callback.process(m);
}

void GroupedBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    for (const auto& g : groups_)
        for (const Member* m : g->members) {
            aabbMin.setMin(m->node.volume.Mins());
            aabbMax.setMax(m->node.volume.Maxs());
        }
}

void GroupedBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet's reset looks only at its trees and restarts the id counter; with members alive, new
    // proxies could repeat their ids.
    if (groupedCount() == 0)
        btDbvtBroadphase::resetPool(dispatcher);
}

} // namespace engine::physics_detail
