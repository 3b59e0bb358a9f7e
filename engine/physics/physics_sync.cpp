// PhysicsWorld: the sync of the scene into Bullet: owners, shapes, bodies, poses (see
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
// Sync: scene -> Bullet

Rigidbody* PhysicsWorld::FindOwner(const SceneObject& object) const {
    // The search starts at the object itself, so the nearest body wins. A Rigidbody not registered
    // with this world is passed over, and the walk goes on to the next ancestor.
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->physics_ == this)
                return rb;
    return nullptr;
}

// Keeps the two sides of the link in step: the collider's owner_ and the owner's colliders_ list.
// Both the old and the new owner are marked dirty, because each one's shape and mass centre depend
// on its list.
void PhysicsWorld::SetOwner(Collider& c, Rigidbody* owner) {
    if (c.owner_ == owner)
        return;
    if (Rigidbody* old = c.owner_) {
        auto it = std::find(old->colliders_.begin(), old->colliders_.end(), &c);
        if (it != old->colliders_.end())
            old->colliders_.erase(it);
        old->dirty_ = true;
        // Out of the world until rebuilt: its shape may still name this collider's.
        if (old->body_ && old->body_->isInWorld())
            world_->removeRigidBody(old->body_.get());
    }
    c.owner_ = owner;
    c.childIndex_ = -1;
    // The stored pose was relative to the old owner, so it must not be compared with one relative
    // to the new.
    c.poseKnown_ = false;
    if (owner) {
        owner->colliders_.push_back(&c);
        owner->dirty_ = true;
    }
    structureDirty_ = true;
}

void PhysicsWorld::RemoveOwnObject(Collider& c) {
    if (!c.object_)
        return;
    world_->removeCollisionObject(c.object_.get());
    c.object_.reset();
    // lastPos_ and lastRot_ hold a world pose while the collider has its own object, but a pose
    // within the body when it is part of one. Forgetting the pose here keeps the two from being
    // compared.
    c.poseKnown_ = false;
}

// The order matters. Colliders go before bodies, since SyncCollider settles the owners, shapes and
// dirty flags that RebuildBody reads. Shapes are released last, when the bodies that used them
// have been rebuilt with their new ones.
void PhysicsWorld::Sync(float step) {
    // Components whose destruction is pending leave now rather than at the end of the frame, so
    // a body removed in a collision handler takes no part in the frame's remaining steps.
    for (std::size_t i = bodies_.size(); i-- > 0;)
        if (bodies_[i]->IsDestroying())
            RemoveBody(*bodies_[i]);
    for (std::size_t i = colliders_.size(); i-- > 0;)
        if (colliders_[i]->IsDestroying())
            RemoveCollider(*colliders_[i]);
    for (Collider* c : colliders_)
        SyncCollider(*c);
    for (Rigidbody* b : bodies_)
        SyncBody(*b, step);
    FlushReleases();
    structureDirty_ = false;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const SceneObject& object = c.gameObject();
    const WorldPose pose = PoseOf(object);
    // The owner can change only if the chain of parents does or if a body joins or leaves the
    // world, so the component search is repeated only then.
    if (pose.ancestry != c.ancestry_ || c.ownerEpoch_ != bodyEpoch_) {
        c.ancestry_ = pose.ancestry;
        c.ownerEpoch_ = bodyEpoch_;
        SetOwner(c, FindOwner(object));
    }

    const glm::vec3 scale = pose.scale;
    bool shapeChanged = false;
    if (c.dirty_ || scale != c.lastScale_ || !c.shape_) {
        ShapeKey key = c.MakeShape(scale);
        bool degenerate = false;
        for (int i = 0; i < 3; ++i) {
            const bool used = key.kind == ShapeKind::Box || i == 0;
            // Written as a negated comparison so that NaN is caught too: NaN >= kMinDimension is
            // false, and the dimension is replaced. For shapes other than a box only dims[0] is
            // checked.
            if (used && !(key.dims[i] >= kMinDimension)) {
                key.dims[i] = kMinDimension;
                degenerate = true;
            }
        }
        if (degenerate && !c.warned_) {
            c.warned_ = true;
            Log::Error("{} on \"{}\" has no size (or a non-finite one) — give it a size above zero",
                       c.typeName(), object.name());
        }
        // A change that gives an equal key, such as a moved centre, keeps the shape. Otherwise the
        // old key is only queued, because the owner's Bullet body may point to that shape until
        // SyncBody rebuilds it.
        if (!c.shape_ || !(key == c.key_)) {
            if (c.shape_)
                releases_.push_back(c.key_);
            c.shape_ = shapes_.Acquire(key);
            c.key_ = key;
            shapeChanged = true;
        }
        c.lastScale_ = scale;
        c.dirty_ = false;
        if (c.owner_)
            c.owner_->dirty_ = true;
    }

    // A trigger gets its own object even when it has an owner; RebuildBody leaves it out of the
    // body's shape, so it follows the scene pose by itself.
    if (!c.owner_ || c.isTrigger_) {
        SyncOwnObject(c, pose, shapeChanged);
        return;
    }
    RemoveOwnObject(c);
    // Pose within the body: the collider object relative to the body's object, plus the centre.
    const SceneObject& bodyObject = c.owner_->gameObject();
    glm::vec3 relPos = c.center_ * scale;
    glm::quat relRot(1.0f, 0.0f, 0.0f, 0.0f);
    if (&bodyObject != &object) {
        const WorldPose body = PoseOf(bodyObject);
        // Only the body's position and rotation are undone, not its scale, which the collider's
        // world scale already includes. Without rotation, a body at x = 10 and a collider at x =
        // 12 with centre 0.5 and scale 2 give 12 + 1 - 10 = 3.
        const glm::quat inv = glm::inverse(body.rotation);
        relRot = inv * pose.rotation;
        relPos = inv * (pose.position + pose.rotation * relPos - body.position);
    }
    if (!c.poseKnown_ || relPos != c.lastPos_ || relRot != c.lastRot_) {
        c.lastPos_ = relPos;
        c.lastRot_ = relRot;
        c.poseKnown_ = true;
        c.owner_->dirty_ = true;
    }
}

void PhysicsWorld::SyncOwnObject(Collider& c, const WorldPose& pose, bool shapeChanged) {
    // A new shape means a new object: the old one is removed here and the block below builds its
    // replacement at the current pose.
    if (c.object_ && shapeChanged)
        RemoveOwnObject(c);
    const glm::quat rot = pose.rotation;
    const glm::vec3 pos = pose.position + rot * (c.center_ * c.lastScale_);
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(c.shape_);
        // The pointer is untyped, so the index set next must name the type it was stored as:
        // DescribeObject picks its cast by that tag. The serial is what SerialOf reads back.
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(kIsCollider);
        c.object_->setUserIndex2(static_cast<int>(c.serial_));
        c.object_->setWorldTransform(ToBt(pos, rot));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger_)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object_->setCollisionFlags(flags);
        // Triggers take part in no pairs at all; rays find them through their own filter.
        world_->addCollisionObject(c.object_.get(), c.isTrigger_ ? 0 : kStaticBit,
                                   c.isTrigger_ ? 0 : kAllBodies);
        // As Bullet does for static bodies: pairs of it and a sleeping body are then skipped.
        c.object_->forceActivationState(ISLAND_SLEEPING);
        WakeBodiesNear(*c.object_);
        c.lastPos_ = pos;
        c.lastRot_ = rot;
        c.poseKnown_ = true;
        return;
    }
    if (c.poseKnown_ && pos == c.lastPos_ && rot == c.lastRot_)
        return;
    // Wake bodies resting where it was and where it goes.
    WakeBodiesNear(*c.object_);
    c.object_->setWorldTransform(ToBt(pos, rot));
    // This object is kept asleep and the world refreshes only the boxes of active objects, so
    // without this call the broadphase would go on using the old place.
    world_->updateSingleAabb(c.object_.get());
    WakeBodiesNear(*c.object_);
    c.lastPos_ = pos;
    c.lastRot_ = rot;
    c.poseKnown_ = true;
}

// Compares bounding boxes only, so it may wake a body that does not touch the object. That costs a
// little time, whereas a missed one would stay asleep in mid-air after its support moved.
void PhysicsWorld::WakeBodiesNear(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        if (!body || body->isActive() || !body->getBroadphaseHandle())
            continue;
        const btBroadphaseProxy* p = body->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax))
            body->activate(true);
    }
}

// Brings the Bullet body in line with its colliders and settings. It leaves the world first and is
// added again at the end, because the filter bits are handed over on adding and the shape must not
// change under a live broadphase entry.
void PhysicsWorld::RebuildBody(Rigidbody& b) {
    if (b.body_ && b.body_->isInWorld())
        world_->removeRigidBody(b.body_.get());
    solids_.clear();
    for (Collider* c : b.colliders_)
        if (!c->isTrigger_ && c->shape_ && c->poseKnown_)
            solids_.push_back(c);

    btCollisionShape* shape = emptyShape_.get();
    glm::vec3 com(0.0f);
    float minHalfExtent = 0.0f;
    // One collider can lend its shape directly only if it is unrotated: an offset can be taken up
    // by the mass centre, but a rotation needs a compound child to carry it.
    if (solids_.size() == 1 && solids_[0]->lastRot_ == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        // The common case (casings, arrows): the collider's shape itself, centred on the mass.
        shape = solids_[0]->shape_;
        com = solids_[0]->lastPos_;
        solids_[0]->childIndex_ = -1;
        minHalfExtent = solids_[0]->key_.MinHalfExtent();
        b.compound_.reset();
    } else if (!solids_.empty()) {
        if (!b.compound_)
            b.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids_.size()));
        while (b.compound_->getNumChildShapes() > 0)
            b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
        // The mass centre is the average of the child positions weighted by volume, as if all had
        // one density. Volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3, and the children then
        // sit at -3 and +1 around it.
        float volume = 0.0f;
        for (Collider* c : solids_) {
            const float v = c->key_.Volume();
            com += c->lastPos_ * v;
            volume += v;
        }
        if (volume > 0.0f)
            com /= volume;
        int index = 0;
        for (Collider* c : solids_) {
            b.compound_->addChildShape(ToBt(c->lastPos_ - com, c->lastRot_), c->shape_);
            c->childIndex_ = index++;
        }
        shape = b.compound_.get();
    }
    // Bullet puts a body's origin at its mass centre, while the scene object has its own. This
    // offset converts between them: it is added on the way into Bullet and subtracted in
    // WriteBack.
    b.comOffset_ = com;

    const bool kinematic = b.isKinematic_;
    // Bullet reads a mass of zero as immovable, which is what keeps contacts from pushing a
    // kinematic body.
    const float mass = kinematic ? 0.0f : b.mass_;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic)
        shape->calculateLocalInertia(mass, inertia);

    const WorldPose world = PoseOf(b.gameObject());
    const glm::vec3 pos = world.position;
    const glm::quat rot = world.rotation;
    const btTransform pose = ToBt(pos + rot * com, rot);
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_linearDamping = 0.0f; // drag is applied by ApplyForces, the way scenes expect
        info.m_angularDamping = 0.0f;
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b);
        b.body_->setUserIndex(kIsBody);
        b.body_->setUserIndex2(static_cast<int>(b.serial_));
        // Only a newly made body takes the pending velocities, which RemoveBody may have saved. A
        // rebuild of an existing dynamic body leaves its velocity alone, so changing a collider
        // does not stop it.
        b.body_->setLinearVelocity(ToBt(b.pendingVelocity_));
        b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    } else {
        b.body_->setCollisionShape(shape);
        b.body_->setMassProps(mass, inertia);
        b.body_->setWorldTransform(pose);
        b.body_->setInterpolationWorldTransform(pose);
    }
    // Read after the mass is set, because setMassProps sets or clears the static flag itself; only
    // the kinematic bit is decided here.
    int flags = b.body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body_->setCollisionFlags(flags);
    if (kinematic) {
        b.body_->forceActivationState(DISABLE_DEACTIVATION);
        b.body_->setLinearVelocity(btVector3(0, 0, 0));
        b.body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // The state has to be forced: a plain setActivationState does not leave
        // DISABLE_DEACTIVATION, so a body that was kinematic could never sleep again.
        b.body_->forceActivationState(ACTIVE_TAG);
        b.body_->setDeactivationTime(0.0f);
    }
    // Small bodies (casings) sweep a step's motion when it is longer than their own thickness,
    // so they do not pass through thin floors; slower steps need no sweep.
    const bool small = minHalfExtent > 0.0f && minHalfExtent < kSmallBody;
    // A compound leaves minHalfExtent at 0, so it counts as not small and gets the ordinary rest
    // time and no sweep.
    b.restBeforeSleep_ = small ? kSmallRestBeforeSleep : kRestBeforeSleep;
    // For a small body with a half extent of 0.02, the sweep starts at 0.04 of motion in a step
    // and uses a sphere of radius 0.016, which fits inside the shape.
    if (!kinematic && small) {
        b.body_->setCcdMotionThreshold(2.0f * minHalfExtent);
        b.body_->setCcdSweptSphereRadius(0.8f * minHalfExtent);
    } else {
        b.body_->setCcdMotionThreshold(0.0f);
    }
    // Without this flag addRigidBody would give the body the world's gravity. The body's own value
    // is set after adding, so useGravity_ can differ from body to body.
    b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // With no solid collider the body carries the tiny placeholder sphere. Zero bits keep that
    // sphere out of all pairs, while the body still moves under forces and gravity.
    const int filter = solids_.empty() ? 0 : Filter(&b);
    const int mask = solids_.empty() ? 0 : Mask(&b);
    world_->addRigidBody(b.body_.get(), filter, mask);
    b.body_->setGravity(b.useGravity_ && !kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.body_->updateInertiaTensor();
    b.lastPos_ = pos;
    b.lastRot_ = rot;
    b.dirty_ = false;
}

void PhysicsWorld::SyncBody(Rigidbody& b, float step) {
    // A rebuild already places the body at the scene pose and records it, so there is no move left
    // to handle.
    if (b.dirty_ || !b.body_ || !b.body_->isInWorld()) {
        RebuildBody(b);
        return;
    }
    const WorldPose pose = PoseOf(b.gameObject());
    const glm::vec3 pos = pose.position;
    const glm::quat rot = pose.rotation;
    const bool moved = pos != b.lastPos_ || rot != b.lastRot_;
    if (b.isKinematic_) {
        if (moved) {
            b.body_->setWorldTransform(ToBt(pos + rot * b.comOffset_, rot));
            // A velocity from the move lets the solver push what the kinematic body walks into.
            if (step > 0.0f) {
                // A move of 0.1 units in a step of 0.02 s becomes 5 units per second.
                b.body_->setLinearVelocity(ToBt((pos - b.lastPos_) / step));
                const glm::quat d = rot * glm::inverse(b.lastRot_);
                const float angle = glm::angle(d);
                const glm::vec3 axis = glm::axis(d);
                // Takes the short way round. A turn of -10 degrees can come out as 350, or 6.109
                // rad; subtracting a full turn gives -0.175, where the raw angle would mean a fast
                // spin the other way.
                const float wrapped = angle > 3.14159265f ? angle - 6.2831853f : angle;
                b.body_->setAngularVelocity(ToBt(axis * (wrapped / step)));
            }
            b.lastPos_ = pos;
            b.lastRot_ = rot;
        } else if (step > 0.0f) {
            // A kinematic body that has stopped must lose the velocity of its last move, or it
            // would go on pushing what it touches.
            b.body_->setLinearVelocity(btVector3(0, 0, 0));
            b.body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        return;
    }
    // WriteBack records the pose it left in the transform, so a difference here means that
    // something else has moved the object since.
    if (moved) {
        // Set by code: teleport, keeping the velocity.
        const btTransform pose = ToBt(pos + rot * b.comOffset_, rot);
        // Both poses are set so that Bullet does not take the jump for motion from the old place
        // to the new.
        b.body_->setWorldTransform(pose);
        b.body_->setInterpolationWorldTransform(pose);
        b.body_->activate(true);
        b.lastPos_ = pos;
        b.lastRot_ = rot;
    }
}

// A step of zero brings poses, shapes and owners up to date without simulating; SyncBody then
// derives no velocity, which would divide by zero.
void PhysicsWorld::SyncTransforms() {
    Sync(0.0f);
}

} // namespace engine
