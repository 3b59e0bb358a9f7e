/*
 * Limits the pairs between moving bodies by keeping a live count on the objects themselves.
 * Install registers one PairCap with the cache twice: as the filter that accepts or refuses a
 * pair, and as the callback told of pairs added and removed. The callbacks write the counts that
 * the filter reads, so both must be installed together, and nothing else may use userIndex3.
 */
#include "engine/physics/pair_cap.h"

#include "engine/core/log.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <utility>

namespace engine::physics_detail {

namespace {

btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<btCollisionObject*>(proxy->m_clientObject);
}

// Each collision object keeps its own pair count in userIndex3.
void AddToCount(btBroadphaseProxy* proxy, int delta) {
    if (btCollisionObject* o = ObjectOf(proxy))
        o->setUserIndex3(PairCap::PairCountOf(*o) + delta);
}

bool Moving(const btCollisionObject* o) {
    return o && !o->isStaticOrKinematicObject();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The cap

PairCap::PairCap(std::function<std::string(const btCollisionObject&)> describe)
    : describe_(std::move(describe)) {}

void PairCap::Install(btOverlappingPairCache& cache) {
    cache.setOverlapFilterCallback(this);
    cache.setInternalGhostPairCallback(this);
}

bool PairCap::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Both directions have to agree, so a bit missing from one side's mask is enough to refuse the
    // pair.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
        return false;
    const btCollisionObject* a = ObjectOf(proxy0);
    const btCollisionObject* b = ObjectOf(proxy1);
    // These pairs skip the cap but still count: a body on a floor with 31 moving neighbours is at
    // 32 and therefore full.
    if (!Moving(a) || !Moving(b))
        return true;
    // An existing pair is asked again as its boxes keep overlapping: refusing it then changes
    // nothing, as a refused add never removes a pair.
    const btCollisionObject* full = PairCountOf(*a) >= kMaxPairsPerBody   ? a
                                    : PairCountOf(*b) >= kMaxPairsPerBody ? b
                                                                          : nullptr;
    if (!full)
        return true;
    // Counts refusals, not distinct pairs: the same two bodies add one each time they are asked
    // about and refused.
    ++refused_;
    if (!told_) {
        told_ = true;
        Log::Warning("physics: {} overlaps {} bodies at once; its contacts with more moving "
                     "bodies are left out until it has fewer (bodies started inside each "
                     "other?)",
                     describe_(*full), kMaxPairsPerBody);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The counts

int PairCap::PairCountOf(const btCollisionObject& object) {
    // Reading Bullet's initial -1 as 0 makes the first added pair give a count of 1, not 0.
    const int count = object.getUserIndex3();
    return count > 0 ? count : 0;
}

btBroadphasePair* PairCap::addOverlappingPair(btBroadphaseProxy* proxy0,
                                              btBroadphaseProxy* proxy1) {
    AddToCount(proxy0, +1);
    AddToCount(proxy1, +1);
    return nullptr;
}

void* PairCap::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                     btDispatcher*) {
    AddToCount(proxy0, -1);
    AddToCount(proxy1, -1);
    return nullptr;
}

} // namespace engine::physics_detail
