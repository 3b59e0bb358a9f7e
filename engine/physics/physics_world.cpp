// PhysicsWorld, part one: set-up, registration and the step. The other parts: sync (scene to
// Bullet, physics_sync.cpp), events (physics_events.cpp), ray casts (physics_raycast.cpp); what
// they share is in physics_world_internal.h.
//
// Sections: set-up; registration; the step; the pose walk.
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/grouped_broadphase.h"
#include "engine/physics/pair_cap.h"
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
// Set-up

namespace {

// The scene object a Bullet object stands for, quoted, for the physics' log lines.
std::string DescribeObject(const btCollisionObject& o) {
    // The user index tells which type the untyped pointer was stored as. It must be cast to that
    // exact type before it becomes a Component, and an object with neither tag gets the general
    // name.
    const Component* owner = nullptr;
    if (o.getUserIndex() == kIsBody)
        owner = static_cast<const Rigidbody*>(o.getUserPointer());
    else if (o.getUserIndex() == kIsCollider)
        owner = static_cast<const Collider*>(o.getUserPointer());
    return owner ? "\"" + owner->gameObject().name() + "\"" : std::string("a body");
}

} // namespace

PhysicsWorld::PhysicsWorld()
    : pairCap_(std::make_unique<PairCap>(DescribeObject)),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<GroupedBroadphase>(kStaticBit)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      emptyShape_(std::make_unique<btSphereShape>(0.01f)) {
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Installed before any object is added, so no pair can enter the cache uncounted.
    pairCap_->Install(*broadphase_->getOverlappingPairCache());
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
    // Bodies opt out of the world's gravity and get their own copy in RebuildBody, so setting it
    // on the world alone would not reach them.
    for (Rigidbody* b : bodies_)
        b->MarkDirty();
}

int PhysicsWorld::simulatedObjectCount() const {
    return world_->getNumCollisionObjects();
}

long long PhysicsWorld::refusedPairCount() const {
    return pairCap_->refusedCount();
}

// Each collision group is one bit: group 3 becomes 8. No body means a static collider.
int PhysicsWorld::Filter(const Rigidbody* body) const {
    return body ? 1 << body->collisionGroup_ : kStaticBit;
}

int PhysicsWorld::Mask(const Rigidbody* body) const {
    if (!body)
        return kAllBodies;
    int mask = kAllBodies | kStaticBit;
    // For group 3 this clears bit 8. As the filter asks both sides, one body that refuses its own
    // group is enough to prevent the pair.
    if (!body->collidesWithSameGroup_)
        mask &= ~(1 << body->collisionGroup_);
    // Neither a kinematic body nor a static collider can be moved by a contact, so pairs of the
    // two would be wasted work.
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
    // The new body may be a nearer ancestor of some collider than its present owner, so the epoch
    // change makes every collider search again at the next Sync.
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
    // The body goes before the compound because it holds a plain pointer to it.
    b.body_.reset();
    b.compound_.reset();
    // The links are cut here rather than through SetOwner, which would erase from the list being
    // walked. The epoch of 0 asks for a new owner search.
    for (Collider* c : b.colliders_) {
        c->owner_ = nullptr;
        c->childIndex_ = -1;
        c->poseKnown_ = false;
        c->ownerEpoch_ = 0;
    }
    b.colliders_.clear();
    // Fills the gap with the last body, which makes removal independent of the number of bodies
    // but changes their order. With index 1 of 4 removed, body 3 moves to 1 and its index_ must
    // follow; removing the last one just assigns it to itself.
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
    // Comes before the shape is given up: it takes the owner's body out of the world, so no step
    // can use the shape until the body is rebuilt.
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

// Each queued key gives back one Acquire, so a key that appears twice is right when two colliders
// shared the shape. Call it only when no Bullet body still uses the queued shapes.
void PhysicsWorld::FlushReleases() {
    for (const ShapeKey& k : releases_)
        shapes_.Release(k);
    releases_.clear();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::ApplyForces(float step) {
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        const bool hasForce = b->force_ != glm::vec3(0.0f) || b->torque_ != glm::vec3(0.0f);
        // Taken before drag and the solver change it, so it is the velocity with which the body
        // enters the step.
        b->stepVelocity_ = body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
        if (body && !b->isKinematic_) {
            if (hasForce) {
                body->applyCentralForce(ToBt(b->force_));
                body->applyTorque(ToBt(b->torque_));
                // Has to come before the isActive test, so that a body woken by a force also gets
                // its drag in this step.
                body->activate();
            }
            if (body->isActive()) {
                // Each step keeps 1 - drag * step of the velocity: drag 2 at 0.02 s leaves 0.96.
                // Drag 100 would give -1 and reverse the motion, so the factor stops at 0.
                if (b->drag_ > 0.0f)
                    body->setLinearVelocity(body->getLinearVelocity() *
                                            std::max(0.0f, 1.0f - b->drag_ * step));
                if (b->angularDrag_ > 0.0f)
                    body->setAngularVelocity(body->getAngularVelocity() *
                                             std::max(0.0f, 1.0f - b->angularDrag_ * step));
            }
        }
        // Cleared for kinematic bodies and those without a Bullet body too, or forces would pile
        // up and act all at once later.
        b->force_ = glm::vec3(0.0f);
        b->torque_ = glm::vec3(0.0f);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        if (!body || b->isKinematic_ || !body->isActive())
            continue;
        // Sleep after restBeforeSleep_ seconds at rest, not Bullet's global two: casings and
        // spent effects settle and stop costing anything within their short lives.
        const float rest = gDeactivationTime - b->restBeforeSleep_;
        // Bullet lets a body sleep when its rest timer passes gDeactivationTime, so the timer gets
        // a head start. With 2 s and a rest of 0.5 s it is raised to 1.5; motion resets it to 0
        // and the next pass raises it again.
        if (body->getDeactivationTime() < rest)
            body->setDeactivationTime(rest);
        const btTransform& pose = body->getWorldTransform();
        const glm::quat rot = ToGlm(pose.getRotation());
        // The reverse of the placement in RebuildBody: from the mass centre back to the object's
        // origin.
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
    // The scene goes into Bullet first, so the step sees every change made by code. The results
    // are written back before events are dispatched, so handlers find the objects where the step
    // left them.
    Sync(step);
    ApplyForces(step);
    // Zero substeps makes Bullet take exactly one step of the given length, with no time carried
    // over in an accumulator of its own.
    world_->stepSimulation(step, 0, step);
    ++stepCount_;
    aabbsStale_ = true;
    WriteBack();
    CollectEvents();
    DispatchEvents(world);
}

// ---------------------------------------------------------------------------------------------
// The pose walk

namespace physics_detail {

// Computes the world pose by composing local transforms from the root down, and hashes the chain
// of parents on the way. SyncCollider compares that hash to notice a new parent.
WorldPose PoseOf(const SceneObject& object) {
    constexpr int kMaxDepth = 32;
    const SceneObject* chain[kMaxDepth];
    int depth = 0;
    bool deep = false;
    WorldPose pose;
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        // Multiplying after each address makes the hash depend on the order of the chain as well
        // as on its members. The loop goes on past kMaxDepth so that deep chains are hashed in
        // full.
        h ^= reinterpret_cast<std::uintptr_t>(o);
        h *= 1099511628211ull;
        if (depth < kMaxDepth)
            chain[depth++] = o;
        else
            deep = true;
    }
    pose.ancestry = h;
    // The fixed array cannot hold the whole chain, so the transform's own world accessors supply
    // the pose.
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
        // The position must come first, while rotation and scale are still those of the parents.
        // An unrotated root at x = 10 with scale 2 puts a child at local x = 3 at 16.
        pose.position += pose.rotation * (pose.scale * level.localPosition());
        pose.rotation = glm::normalize(pose.rotation * level.localRotation());
        // Scale is multiplied axis by axis, so the shear of a rotated child under an uneven scale
        // is not represented.
        pose.scale *= level.localScale();
    }
    return pose;
}

std::uint32_t SerialOf(const btCollisionObject* o) {
    // Undoes the cast made when the index was stored, so serials above the range of int come back
    // unchanged.
    return static_cast<std::uint32_t>(o->getUserIndex2());
}

} // namespace physics_detail

} // namespace engine
