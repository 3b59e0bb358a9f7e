// PhysicsWorld: collision-begin events, collected after the step and handed out after it (see
// physics_world.cpp for the parts).
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;
using namespace physics_detail;

// ---------------------------------------------------------------------------------------------
// Events

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    // The user index says what the user pointer refers to, so it must be checked before either
    // cast.
    if (object->getUserIndex() == kIsCollider)
        return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kIsBody)
        return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    Collider* single = nullptr;
    for (Collider* c : b->colliders_) {
        if (c->isTrigger_ || !c->poseKnown_)
            continue;
        // The test on childIndex keeps -1 from matching a collider whose own childIndex_ is -1.
        if (c->childIndex_ == childIndex && childIndex >= 0)
            return c;
        // A body without a compound uses one collider directly, so the child number does not
        // matter.
        if (c->childIndex_ < 0 && !b->compound_)
            single = c;
    }
    return single;
}

void PhysicsWorld::CollectEvents() {
    // touching_ is left alone here: it still holds the previous step's pairs, and a pair missing
    // from it is what makes a collision new.
    touchingNext_.clear();
    events_.clear();
    eventIndex_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet can keep a manifold for a pair whose boxes overlap while no point touches.
        if (n == 0)
            continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // Only pairs with a simulated (dynamic) side report collisions.
        const bool aDynamic = a->getUserIndex() == kIsBody && !a->isStaticOrKinematicObject();
        const bool bDynamic = b->getUserIndex() == kIsBody && !b->isStaticOrKinematicObject();
        if (!aDynamic && !bDynamic)
            continue;
        const std::uint64_t key = PairKey(SerialOf(a), SerialOf(b));
        // Relies on touching_ being sorted, which the end of this method sees to.
        const bool was = std::binary_search(touching_.begin(), touching_.end(), key);
        if (!was) {
            // Gaps are positive and overlaps negative, so the least distance is the deepest
            // contact. Only a new pair must come within kBeginDistance; one already touching stays
            // with any contact left, so a slight change in distance does not begin it again.
            float closest = m->getContactPoint(0).getDistance();
            for (int k = 1; k < n; ++k)
                closest = std::min(closest, m->getContactPoint(k).getDistance());
            if (closest > kBeginDistance)
                continue;
        }
        // Recorded before old pairs are skipped, or a lasting contact would look new on every
        // second step.
        touchingNext_.push_back(key);
        if (was)
            continue;
        // Keep side A the object with the lower serial, so merged manifolds agree.
        const bool swap = SerialOf(a) > SerialOf(b);
        const btCollisionObject* sa = swap ? b : a;
        const btCollisionObject* sb = swap ? a : b;
        // Several manifolds of one pair (compound shapes) merge into one event; found by key,
        // not by a scan, so a pile of overlapping bodies stays linear in its pairs.
        PendingEvent* e = nullptr;
        // The size is the slot a new event will take: with two events stored, a new key maps to 2,
        // while a known key keeps its old slot.
        const auto [slot, added] = eventIndex_.try_emplace(key, events_.size());
        if (!added) {
            e = &events_[slot->second];
        } else {
            events_.emplace_back();
            e = &events_.back();
            e->key = key;
            e->contactCount = 0;
            auto handleOf = [](const btCollisionObject* o) {
                return o->getUserIndex() == kIsBody
                           ? static_cast<Rigidbody*>(o->getUserPointer())->handle()
                           : static_cast<Collider*>(o->getUserPointer())->handle();
            };
            // Handles, not pointers, because a handler may destroy an object before this event is
            // delivered.
            e->a = handleOf(sa);
            e->b = handleOf(sb);
            // The first contact of the pair's first manifold names the colliders for the whole
            // event; m_index0 belongs to body0, hence the exchange under swap.
            const btManifoldPoint& p0 = m->getContactPoint(0);
            const int childA = swap ? p0.m_index1 : p0.m_index0;
            const int childB = swap ? p0.m_index0 : p0.m_index1;
            Collider* ca = ColliderOf(sa, childA);
            Collider* cb = ColliderOf(sb, childB);
            e->colliderA = ca ? ca->handle() : Handle{};
            e->colliderB = cb ? cb->handle() : Handle{};
            auto velocityOf = [](const btCollisionObject* o) {
                return o->getUserIndex() == kIsBody
                           ? static_cast<const Rigidbody*>(o->getUserPointer())->stepVelocity_
                           : glm::vec3(0.0f);
            };
            e->velocityA = velocityOf(sa);
            e->velocityB = velocityOf(sb);
        }
        // The count carries over between merged manifolds: with a cap of eight, manifolds of 4, 3
        // and 4 points add 4, 3 and 1.
        for (int k = 0; k < n && e->contactCount < kMaxContacts; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            PendingContact& pc = e->contacts[static_cast<std::size_t>(e->contactCount++)];
            // Bullet's normal points from body1 towards body0.
            const glm::vec3 onB = ToGlm(p.getPositionWorldOnB());
            const glm::vec3 onA = ToGlm(p.getPositionWorldOnA());
            const glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
            // Exchanging the sides swaps the points and flips the normal, so that it still runs
            // from B to A.
            pc.pointOnA = swap ? onB : onA;
            pc.pointOnB = swap ? onA : onB;
            pc.normalOnB = swap ? -normal : normal;
        }
    }
    // Merged manifolds push their key more than once, and unique only drops neighbours: 7, 3, 7
    // sorts to 3, 7, 7 and ends as 3, 7.
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touchingNext_.erase(std::unique(touchingNext_.begin(), touchingNext_.end()),
                        touchingNext_.end());
    touching_.swap(touchingNext_);
    // Gives handlers an order that does not follow Bullet's manifold order. The slots in
    // eventIndex_ may no longer match after this, so no lookup may follow until the next clear.
    std::sort(events_.begin(), events_.end(),
              [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; });
}

void PhysicsWorld::DispatchEvents(World& world) {
    if (events_.empty())
        return;
    // Handlers may cast rays or step nothing, but keep the list stable while they run.
    dispatching_.swap(events_);
    for (const PendingEvent& e : dispatching_) {
        for (int side = 0; side < 2; ++side) {
            const Handle self = side == 0 ? e.a : e.b;
            const Handle other = side == 0 ? e.b : e.a;
            const Handle otherCollider = side == 0 ? e.colliderB : e.colliderA;
            Object* selfObj = world.Resolve(self);
            if (!selfObj)
                continue;
            const Handle receiver = static_cast<Component*>(selfObj)->gameObject().handle();
            // Taken before the calls, so a component appended by a handler misses this event; the
            // size check in the loop covers a list that shrinks.
            const std::size_t count =
                static_cast<Component*>(selfObj)->gameObject().components().size();
            for (std::size_t i = 0; i < count; ++i) {
                // Re-resolve before each call: an earlier handler may have destroyed anything.
                auto* target = static_cast<SceneObject*>(world.Resolve(receiver));
                Object* otherObj = world.Resolve(other);
                auto* collider = static_cast<Collider*>(world.Resolve(otherCollider));
                if (!target || !otherObj || !collider)
                    break;
                if (i >= target->components().size())
                    break;
                Component* comp = target->components()[i].get();
                if (!comp->IsBehaviour() || !comp->isActiveAndEnabled())
                    continue;
                auto* otherComp = static_cast<Component*>(otherObj);
                // The handle names a Rigidbody or, for an object without one, a Collider, for
                // which the cast gives null.
                Rigidbody* otherBody = dynamic_cast<Rigidbody*>(otherComp);
                // One collision_ is refilled for each call, so a handler's changes do not reach
                // the next one and the contact buffer is reused.
                collision_.collider = collider;
                collision_.rigidbody = otherBody;
                collision_.object_ = &otherComp->gameObject();
                const glm::vec3 vSelf = side == 0 ? e.velocityA : e.velocityB;
                const glm::vec3 vOther = side == 0 ? e.velocityB : e.velocityA;
                // A receiver falling at -3 onto a resting object gets 0 - (-3) = 3, pointing up.
                collision_.relativeVelocity = vOther - vSelf;
                collision_.contacts.clear();
                for (int k = 0; k < e.contactCount; ++k) {
                    const PendingContact& pc = e.contacts[static_cast<std::size_t>(k)];
                    // Normal towards the receiver; the point on the other's surface.
                    if (side == 0)
                        collision_.contacts.push_back({pc.pointOnB, pc.normalOnB});
                    else
                        collision_.contacts.push_back({pc.pointOnA, -pc.normalOnB});
                }
                static_cast<Behaviour*>(comp)->OnCollisionEnter(collision_);
            }
        }
    }
    // The next swap hands this list to events_, so it is left empty.
    dispatching_.clear();
}

} // namespace engine
