// GroupedBroadphase: Bullet's dynamic AABB tree broadphase, with the objects of a group that
// never collides with itself (casings, triggers) kept apart in a list per group. A pile of such
// objects at one point then costs one tree query per object against the rest of the world,
// not one per pair among them: a thousand overlapping casings in Bullet's shared tree are half
// a million overlaps walked and filtered out whenever one moves, and identical boxes inserted
// into that tree make it a chain a thousand deep.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <memory>
#include <vector>

namespace engine::physics_detail {

/// A ray callback that also walks the groups' trees: the engine's ray casts, which must find
/// casings and triggers. Bullet's own sweeps (continuous collision) walk the shared trees only,
/// as what they must not pass through is there: a casing among a thousand others would
/// otherwise walk them all every step it moves fast.
struct GroupedRayCallback : btBroadphaseRayCallback {};

class GroupedBroadphase final : public btDbvtBroadphase {
public:
    /// Objects whose filter has any of `sharedFilters` stay in the shared trees even when they
    /// never pair among themselves (static colliders: Bullet's fixed set already keeps them
    /// apart, and continuous collision must find them).
    explicit GroupedBroadphase(int sharedFilters);
    ~GroupedBroadphase() override;
    GroupedBroadphase(const GroupedBroadphase&) = delete;
    GroupedBroadphase& operator=(const GroupedBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    /// Objects kept in their group's list (diagnostics and tests).
    int groupedCount() const;

private:
    struct Member;
    struct Group {
        int filter = 0;
        std::vector<Member*> members;
    };
    // Members carry stage kGroupStage + their group's index.
    static constexpr int kGroupStage = STAGECOUNT + 1;

    Group* GroupOf(const btBroadphaseProxy* proxy) const;
    // Adds the pairs of `proxy` (a member of `own`, or in the shared trees when null) with
    // whatever may partner it elsewhere.
    void PairWithOthers(btDbvtProxy* proxy, const Group* own);

    bool KeptApart(int filter, int mask) const;

    int sharedFilters_;
    std::vector<std::unique_ptr<Group>> groups_;
    btAlignedObjectArray<const btDbvtNode*> stack_; // reused by every tree query
};

} // namespace engine::physics_detail
