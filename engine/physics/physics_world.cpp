// Sections: set-up; registration; sync (scene -> Bullet); the step; events; ray casts.
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

/// A scene object's world pose as the physics sees it (internal).
struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint64_t ancestry = 0; // hash of the parent chain, to notice re-parenting
};

namespace {

// userIndex of a Bullet object says what its userPointer is.
constexpr int kIsBody = 1;
constexpr int kIsCollider = 2;

// Filter bits: groups 0..14 for bodies, one bit for static colliders.
constexpr int kStaticBit = 1 << 15;
constexpr int kAllBodies = 0x7fff;

constexpr float kMaxRayLength = 100000.0f;
constexpr float kMinDimension = 1e-4f;
// A pair starts touching when a contact is this close (m); it stays touching while Bullet keeps
// any contact point for it, so resting bodies do not flicker in and out of contact.
constexpr float kBeginDistance = 1e-3f;
constexpr int kMaxContacts = 8;
constexpr float kRestBeforeSleep = 0.5f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

// One walk up the parents gives what Transform's position(), rotation() and lossyScale() each
// walk for. Every pose the physics compares comes from here, so rounding never differs.
WorldPose PoseOf(const SceneObject& object) {
    constexpr int kMaxDepth = 32;
    const SceneObject* chain[kMaxDepth];
    int depth = 0;
    bool deep = false;
    WorldPose pose;
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        h ^= reinterpret_cast<std::uintptr_t>(o);
        h *= 1099511628211ull;
        if (depth < kMaxDepth)
            chain[depth++] = o;
        else
            deep = true;
    }
    pose.ancestry = h;
    if (deep) {
        const Transform& t = object.transform();
        pose.position = t.position();
        pose.rotation = t.rotation();
        pose.scale = t.lossyScale();
        return pose;
    }
    const Transform& root = chain[depth - 1]->transform();
    pose.position = root.localPosition();
    pose.rotation = root.localRotation();
    pose.scale = root.localScale();
    for (int i = depth - 2; i >= 0; --i) {
        const Transform& level = chain[i]->transform();
        pose.position += pose.rotation * (pose.scale * level.localPosition());
        pose.rotation = glm::normalize(pose.rotation * level.localRotation());
        pose.scale *= level.localScale();
    }
    return pose;
}

std::uint32_t SerialOf(const btCollisionObject* o) {
    return static_cast<std::uint32_t>(o->getUserIndex2());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      emptyShape_(std::make_unique<btSphereShape>(0.01f)) {
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders' boxes are refreshed only when they move (see SyncOwnObject).
    world_->setForceUpdateAllAabbs(false);
    collision_.contacts.reserve(kMaxContacts);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first (the world destroys objects before systems); anything
    // left is detached so that its destructor does not call back into a dead world.
    while (!bodies_.empty())
        RemoveBody(*bodies_.back());
    while (!colliders_.empty())
        RemoveCollider(*colliders_.back());
    FlushReleases();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* b : bodies_)
        b->MarkDirty();
}

int PhysicsWorld::simulatedObjectCount() const {
    return world_->getNumCollisionObjects();
}

int PhysicsWorld::Filter(const Rigidbody* body) const {
    return body ? 1 << body->collisionGroup_ : kStaticBit;
}

int PhysicsWorld::Mask(const Rigidbody* body) const {
    if (!body)
        return kAllBodies;
    int mask = kAllBodies | kStaticBit;
    if (!body->collidesWithSameGroup_)
        mask &= ~(1 << body->collisionGroup_);
    if (body->isKinematic_)
        mask &= ~kStaticBit;
    return mask;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.physics_)
        return;
    b.physics_ = this;
    b.index_ = static_cast<std::uint32_t>(bodies_.size());
    b.dirty_ = true;
    b.serial_ = nextSerial_++;
    bodies_.push_back(&b);
    ++bodyEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.physics_ != this)
        return;
    if (b.body_) {
        if (b.body_->isInWorld())
            world_->removeRigidBody(b.body_.get());
        // Keep the velocity, so a body switched off and on again carries on.
        b.pendingVelocity_ = ToGlm(b.body_->getLinearVelocity());
        b.pendingAngularVelocity_ = ToGlm(b.body_->getAngularVelocity());
    }
    b.body_.reset();
    b.compound_.reset();
    for (Collider* c : b.colliders_) {
        c->owner_ = nullptr;
        c->childIndex_ = -1;
        c->poseKnown_ = false;
        c->ownerEpoch_ = 0;
    }
    b.colliders_.clear();
    Rigidbody* last = bodies_.back();
    bodies_[b.index_] = last;
    last->index_ = b.index_;
    bodies_.pop_back();
    b.physics_ = nullptr;
    b.force_ = glm::vec3(0.0f);
    b.torque_ = glm::vec3(0.0f);
    ++bodyEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.physics_)
        return;
    c.physics_ = this;
    c.index_ = static_cast<std::uint32_t>(colliders_.size());
    c.dirty_ = true;
    c.ownerEpoch_ = 0;
    c.poseKnown_ = false;
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.physics_ != this)
        return;
    SetOwner(c, nullptr);
    RemoveOwnObject(c);
    if (c.shape_)
        releases_.push_back(c.key_);
    c.shape_ = nullptr;
    c.key_ = {};
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.physics_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::FlushReleases() {
    for (const ShapeKey& k : releases_)
        shapes_.Release(k);
    releases_.clear();
}

// ---------------------------------------------------------------------------------------------
// Sync: scene -> Bullet

Rigidbody* PhysicsWorld::FindOwner(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->physics_ == this)
                return rb;
    return nullptr;
}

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
    c.poseKnown_ = false;
}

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
    if (c.object_ && shapeChanged)
        RemoveOwnObject(c);
    const glm::quat rot = pose.rotation;
    const glm::vec3 pos = pose.position + rot * (c.center_ * c.lastScale_);
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(c.shape_);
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
    world_->updateSingleAabb(c.object_.get());
    WakeBodiesNear(*c.object_);
    c.lastPos_ = pos;
    c.lastRot_ = rot;
    c.poseKnown_ = true;
}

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
    b.comOffset_ = com;

    const bool kinematic = b.isKinematic_;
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
        b.body_->setLinearVelocity(ToBt(b.pendingVelocity_));
        b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_));
    } else {
        b.body_->setCollisionShape(shape);
        b.body_->setMassProps(mass, inertia);
        b.body_->setWorldTransform(pose);
        b.body_->setInterpolationWorldTransform(pose);
    }
    int flags = b.body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body_->setCollisionFlags(flags);
    if (kinematic) {
        b.body_->forceActivationState(DISABLE_DEACTIVATION);
        b.body_->setLinearVelocity(btVector3(0, 0, 0));
        b.body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.body_->forceActivationState(ACTIVE_TAG);
        b.body_->setDeactivationTime(0.0f);
    }
    // Small bodies (casings) sweep a step's motion when it is longer than their own thickness,
    // so they do not pass through thin floors; slower steps need no sweep.
    if (!kinematic && minHalfExtent > 0.0f && minHalfExtent < 0.05f) {
        b.body_->setCcdMotionThreshold(2.0f * minHalfExtent);
        b.body_->setCcdSweptSphereRadius(0.8f * minHalfExtent);
    } else {
        b.body_->setCcdMotionThreshold(0.0f);
    }
    b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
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
                b.body_->setLinearVelocity(ToBt((pos - b.lastPos_) / step));
                const glm::quat d = rot * glm::inverse(b.lastRot_);
                const float angle = glm::angle(d);
                const glm::vec3 axis = glm::axis(d);
                const float wrapped = angle > 3.14159265f ? angle - 6.2831853f : angle;
                b.body_->setAngularVelocity(ToBt(axis * (wrapped / step)));
            }
            b.lastPos_ = pos;
            b.lastRot_ = rot;
        } else if (step > 0.0f) {
            b.body_->setLinearVelocity(btVector3(0, 0, 0));
            b.body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        return;
    }
    if (moved) {
        // Set by code: teleport, keeping the velocity.
        const btTransform pose = ToBt(pos + rot * b.comOffset_, rot);
        b.body_->setWorldTransform(pose);
        b.body_->setInterpolationWorldTransform(pose);
        b.body_->activate(true);
        b.lastPos_ = pos;
        b.lastRot_ = rot;
    }
}

void PhysicsWorld::SyncTransforms() {
    Sync(0.0f);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::ApplyForces(float step) {
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        const bool hasForce = b->force_ != glm::vec3(0.0f) || b->torque_ != glm::vec3(0.0f);
        b->stepVelocity_ = body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
        if (body && !b->isKinematic_) {
            if (hasForce) {
                body->applyCentralForce(ToBt(b->force_));
                body->applyTorque(ToBt(b->torque_));
                body->activate();
            }
            if (body->isActive()) {
                if (b->drag_ > 0.0f)
                    body->setLinearVelocity(body->getLinearVelocity() *
                                            std::max(0.0f, 1.0f - b->drag_ * step));
                if (b->angularDrag_ > 0.0f)
                    body->setAngularVelocity(body->getAngularVelocity() *
                                             std::max(0.0f, 1.0f - b->angularDrag_ * step));
            }
        }
        b->force_ = glm::vec3(0.0f);
        b->torque_ = glm::vec3(0.0f);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        if (!body || b->isKinematic_ || !body->isActive())
            continue;
        // Sleep after kRestBeforeSleep seconds at rest, not Bullet's global two: casings and
        // spent effects settle and stop costing anything within their short lives.
        if (body->getDeactivationTime() < gDeactivationTime - kRestBeforeSleep)
            body->setDeactivationTime(gDeactivationTime - kRestBeforeSleep);
        const btTransform& pose = body->getWorldTransform();
        const glm::quat rot = ToGlm(pose.getRotation());
        const glm::vec3 pos = ToGlm(pose.getOrigin()) - rot * b->comOffset_;
        Transform& t = b->transform();
        t.SetPositionAndRotation(pos, rot);
        // Read back what the transform holds, so rounding is not mistaken for a move.
        const WorldPose held = PoseOf(b->gameObject());
        b->lastPos_ = held.position;
        b->lastRot_ = held.rotation;
    }
}

void PhysicsWorld::OnFixedStep(World& world, float step) {
    if (step <= 0.0f)
        return;
    Sync(step);
    ApplyForces(step);
    world_->stepSimulation(step, 0, step);
    ++stepCount_;
    aabbsStale_ = true;
    WriteBack();
    CollectEvents();
    DispatchEvents(world);
}

// ---------------------------------------------------------------------------------------------
// Events

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kIsCollider)
        return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kIsBody)
        return nullptr;
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    Collider* single = nullptr;
    for (Collider* c : b->colliders_) {
        if (c->isTrigger_ || !c->poseKnown_)
            continue;
        if (c->childIndex_ == childIndex && childIndex >= 0)
            return c;
        if (c->childIndex_ < 0 && !b->compound_)
            single = c;
    }
    return single;
}

void PhysicsWorld::CollectEvents() {
    touchingNext_.clear();
    events_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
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
        const bool was = std::binary_search(touching_.begin(), touching_.end(), key);
        if (!was) {
            float closest = m->getContactPoint(0).getDistance();
            for (int k = 1; k < n; ++k)
                closest = std::min(closest, m->getContactPoint(k).getDistance());
            if (closest > kBeginDistance)
                continue;
        }
        touchingNext_.push_back(key);
        if (was)
            continue;
        // Keep side A the object with the lower serial, so merged manifolds agree.
        const bool swap = SerialOf(a) > SerialOf(b);
        const btCollisionObject* sa = swap ? b : a;
        const btCollisionObject* sb = swap ? a : b;
        PendingEvent* e = nullptr;
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->key == key) {
                e = &*it;
                break;
            }
        if (!e) {
            events_.emplace_back();
            e = &events_.back();
            e->key = key;
            e->contactCount = 0;
            auto handleOf = [](const btCollisionObject* o) {
                return o->getUserIndex() == kIsBody
                           ? static_cast<Rigidbody*>(o->getUserPointer())->handle()
                           : static_cast<Collider*>(o->getUserPointer())->handle();
            };
            e->a = handleOf(sa);
            e->b = handleOf(sb);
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
        for (int k = 0; k < n && e->contactCount < kMaxContacts; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            PendingContact& pc = e->contacts[static_cast<std::size_t>(e->contactCount++)];
            // Bullet's normal points from body1 towards body0.
            const glm::vec3 onB = ToGlm(p.getPositionWorldOnB());
            const glm::vec3 onA = ToGlm(p.getPositionWorldOnA());
            const glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
            pc.pointOnA = swap ? onB : onA;
            pc.pointOnB = swap ? onA : onB;
            pc.normalOnB = swap ? -normal : normal;
        }
    }
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touchingNext_.erase(std::unique(touchingNext_.begin(), touchingNext_.end()),
                        touchingNext_.end());
    touching_.swap(touchingNext_);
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
                Rigidbody* otherBody = dynamic_cast<Rigidbody*>(otherComp);
                collision_.collider = collider;
                collision_.rigidbody = otherBody;
                collision_.object_ = &otherComp->gameObject();
                const glm::vec3 vSelf = side == 0 ? e.velocityA : e.velocityB;
                const glm::vec3 vOther = side == 0 ? e.velocityB : e.velocityA;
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
    dispatching_.clear();
}

// ---------------------------------------------------------------------------------------------
// Ray casts

namespace {

// Ray against one primitive in its own frame: the entry distance along the unit direction and
// the outward normal there. A ray that starts inside (or on) the primitive does not hit it.
bool RayPrimitive(const ShapeKey& key, const glm::vec3& o, const glm::vec3& d, float& t,
                  glm::vec3& normal) {
    if (key.Contains(o))
        return false;
    switch (key.kind) {
    case ShapeKind::Box: {
        float tNear = -1e30f, tFar = 1e30f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > key.dims[i])
                    return false;
                continue;
            }
            float t1 = (-key.dims[i] - o[i]) / d[i];
            float t2 = (key.dims[i] - o[i]) / d[i];
            if (t1 > t2)
                std::swap(t1, t2);
            if (t1 > tNear) {
                tNear = t1;
                axis = i;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar || tFar < 0.0f)
                return false;
        }
        if (axis < 0 || tNear < 0.0f)
            return false;
        t = tNear;
        normal = glm::vec3(0.0f);
        normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
    case ShapeKind::Sphere: {
        const float r = key.dims.x;
        const float b = glm::dot(o, d);
        const float c = glm::dot(o, o) - r * r;
        const float disc = b * b - c;
        if (disc < 0.0f)
            return false;
        t = -b - std::sqrt(disc);
        if (t < 0.0f)
            return false;
        normal = (o + d * t) / r;
        return true;
    }
    case ShapeKind::Capsule: {
        const int a = key.axis;
        const float r = key.dims.x, half = key.dims.y;
        float best = 1e30f;
        // The side: the infinite cylinder, kept where the hit lies between the caps.
        glm::vec3 op = o, dp = d;
        op[a] = 0.0f;
        dp[a] = 0.0f;
        const float qa = glm::dot(dp, dp);
        if (qa > 1e-12f) {
            const float qb = glm::dot(op, dp);
            const float qc = glm::dot(op, op) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                const float ts = (-qb - std::sqrt(disc)) / qa;
                const float along = o[a] + d[a] * ts;
                if (ts >= 0.0f && std::abs(along) <= half) {
                    best = ts;
                    normal = (op + dp * ts) / r;
                }
            }
        }
        // The caps: spheres at both ends.
        for (float end : {-half, half}) {
            glm::vec3 oc = o;
            oc[a] -= end;
            const float b = glm::dot(oc, d);
            const float c = glm::dot(oc, oc) - r * r;
            const float disc = b * b - c;
            if (disc < 0.0f)
                continue;
            const float ts = -b - std::sqrt(disc);
            if (ts >= 0.0f && ts < best) {
                best = ts;
                normal = (oc + d * ts) / r;
            }
        }
        if (best >= 1e30f)
            return false;
        t = best;
        return true;
    }
    case ShapeKind::None:
        break;
    }
    return false;
}

} // namespace

// Walks the broadphase's boxes along the ray and tests the primitives analytically: cheaper
// than Bullet's general convex casts, and exact about rays that start inside.
struct RayCollector : btBroadphaseRayCallback {
    RayCollector(const PhysicsWorld& w, const glm::vec3& o, const glm::vec3& d, float len,
                 TriggerHits tr, std::vector<RaycastHit>* all)
        : physics(w), origin(o), direction(d), reach(len), triggers(tr), hits(all) {
        const btVector3 dir = ToBt(d);
        m_rayDirectionInverse.setValue(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0],
                                       dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                                       dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kIsCollider) {
            Test(*static_cast<Collider*>(object->getUserPointer()), object->getWorldTransform());
        } else if (object->getUserIndex() == kIsBody) {
            physics.ForEachSolid(*object,
                                 [&](Collider& c, const btTransform& pose) { Test(c, pose); });
        }
        return true;
    }

    void Test(Collider& c, const btTransform& pose) {
        if (c.isTrigger() && triggers == TriggerHits::Ignore)
            return;
        const btMatrix3x3& basis = pose.getBasis();
        const glm::vec3 o = ToGlm(basis.transpose() * (ToBt(origin) - pose.getOrigin()));
        const glm::vec3 d = ToGlm(basis.transpose() * ToBt(direction));
        float t = 0.0f;
        glm::vec3 n(0.0f);
        if (!physics.RayCollider(c, o, d, t, n) || t > reach)
            return;
        if (!hits && t >= best.distance && best.collider)
            return;
        RaycastHit h;
        h.point = origin + direction * t;
        h.normal = glm::normalize(ToGlm(basis * ToBt(n)));
        h.distance = t;
        physics.FillHit(h, c);
        if (hits)
            hits->push_back(h);
        else
            best = h;
    }

    const PhysicsWorld& physics;
    glm::vec3 origin, direction;
    float reach;
    TriggerHits triggers;
    std::vector<RaycastHit>* hits;
    RaycastHit best;
};

bool PhysicsWorld::RayCollider(const Collider& c, const glm::vec3& o, const glm::vec3& d, float& t,
                               glm::vec3& normal) const {
    return RayPrimitive(c.key_, o, d, t, normal);
}

template <typename F>
void PhysicsWorld::ForEachSolid(const btCollisionObject& object, F&& visit) const {
    const auto* b = static_cast<const Rigidbody*>(object.getUserPointer());
    const btTransform& pose = object.getWorldTransform();
    for (Collider* c : b->colliders_) {
        if (c->isTrigger_ || !c->shape_ || !c->poseKnown_ || c->object_)
            continue;
        if (c->childIndex_ >= 0 && b->compound_ &&
            c->childIndex_ < b->compound_->getNumChildShapes())
            visit(*c, pose * b->compound_->getChildTransform(c->childIndex_));
        else if (c->childIndex_ < 0 && !b->compound_)
            visit(*c, pose);
    }
}

void PhysicsWorld::FillHit(RaycastHit& hit, Collider& c) const {
    hit.collider = &c;
    hit.rigidbody = c.owner_;
    hit.transform = c.owner_ ? &c.owner_->transform() : &c.transform();
}

bool PhysicsWorld::PrepareRay() {
    if (structureDirty_)
        Sync(0.0f);
    if (aabbsStale_) {
        // Bullet leaves moved bodies' boxes from before the step; rays need the current ones.
        world_->updateAabbs();
        aabbsStale_ = false;
    }
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, TriggerHits triggers) {
    hit = {};
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        Log::Error("Raycast: the direction ({}, {}, {}) has no length — pass a direction vector",
                   direction.x, direction.y, direction.z);
        return false;
    }
    if (!(maxDistance > 0.0f))
        return false;
    PrepareRay();
    const float reach = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 unit = direction / length;
    RayCollector collector(*this, origin, unit, reach, triggers, nullptr);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + unit * reach), collector);
    if (!collector.best.collider)
        return false;
    hit = collector.best;
    return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::vector<RaycastHit>& hits, TriggerHits triggers) {
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        Log::Error("RaycastAll: the direction ({}, {}, {}) has no length — pass a direction vector",
                   direction.x, direction.y, direction.z);
        return 0;
    }
    if (!(maxDistance > 0.0f))
        return 0;
    PrepareRay();
    const float reach = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 unit = direction / length;
    RayCollector collector(*this, origin, unit, reach, triggers, &hits);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + unit * reach), collector);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return static_cast<int>(hits.size());
}

} // namespace engine
