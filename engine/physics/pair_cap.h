// PairCap: a limit on how many moving bodies one moving body may be paired with at once.
// Bodies started inside each other (a pile spawned at one point) would otherwise pair every
// body with every other: n² contact manifolds, gigabytes for a few thousand boxes. With the
// cap, memory is linear in the bodies; a pair with a static or kinematic object is never
// refused, so nothing falls through the floor because its neighbours took every slot.
//
// Sections: the cap; the counts.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <functional>
#include <string>

class btCollisionObject;

namespace engine::physics_detail {

class PairCap final : public btOverlapFilterCallback, public btOverlappingPairCallback {
public:
    /// Pairs a moving body may be in (with anything) before a new pair with another moving
    /// body is refused. A real pile touches a dozen at most; the rest is slack for boxes that
    /// brush past and for the static geometry around.
    static constexpr int kMaxPairsPerBody = 32;

    /// `describe` names the body a refused pair belongs to for the one line the cap writes.
    explicit PairCap(std::function<std::string(const btCollisionObject&)> describe);

    /// Installs the cap on `cache` (its filter and its pair counter).
    void Install(btOverlappingPairCache& cache);

    /// Pairs refused so far (diagnostics and tests).
    long long refusedCount() const { return refused_; }

    /// The current number of pairs `object` is in (0 for one no broadphase holds; Bullet's
    /// initial -1 in the field reads as 0).
    static int PairCountOf(const btCollisionObject& object);

    // btOverlapFilterCallback: the layers' filter bits as Bullet applies them, then the cap.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;

    // btOverlappingPairCallback: the cache calls these as pairs come and go.
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    // The hashed cache removes a proxy's pairs one by one through removeOverlappingPair.
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

private:
    std::function<std::string(const btCollisionObject&)> describe_;
    mutable long long refused_ = 0;
    mutable bool told_ = false;
};

} // namespace engine::physics_detail
