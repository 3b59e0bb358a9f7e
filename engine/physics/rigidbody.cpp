/*
 * Holds a body's settings, velocities and summed forces between fixed steps. Most setters store a
 * value and mark the body dirty, while velocity changes go straight to the Bullet body once there
 * is one. Forces only add up in force_ and torque_. Enabling registers with the PhysicsWorld;
 * disabling or destruction unregisters through physics_, if set.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_domains.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/type_registry.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (physics_)
        physics_->RemoveBody(*this);
}

// Zero or negative input becomes 1e-7, because Bullet treats a mass of zero as a static body.
void Rigidbody::SetMass(float mass) {
    mass_ = std::max(mass, 1e-7f);
    MarkDirty();
}

// Negative drag would speed the body up: at -1 and a 0.02 s step the factor would be 1.02.
void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    MarkDirty();
}

void Rigidbody::SetIsKinematic(bool on) {
    isKinematic_ = on;
    MarkDirty();
}

// Clamped so that the group's bit stays below kStaticBit (bit 15): 20 becomes 14.
void Rigidbody::SetCollisionGroup(int group) {
    collisionGroup_ = std::clamp(group, 0, 14);
    MarkDirty();
}

void Rigidbody::SetCollidesWithSameGroup(bool on) {
    collidesWithSameGroup_ = on;
    MarkDirty();
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_;
}

// Without a Bullet body the value waits in pendingVelocity_, which velocity() then returns.
// Setting a velocity does not wake a sleeping Bullet body, hence activate().
void Rigidbody::SetVelocity(glm::vec3 velocity) {
    pendingVelocity_ = velocity;
    if (!body_)
        return;
    body_->setLinearVelocity(ToBt(velocity));
    body_->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    pendingAngularVelocity_ = velocity;
    if (!body_)
        return;
    body_->setAngularVelocity(ToBt(velocity));
    body_->activate();
}

// comOffset_ is rotated but not scaled here.
glm::vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * comOffset_;
}

// Also false while no Bullet body exists.
bool Rigidbody::IsSleeping() const {
    return body_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    if (body_)
        body_->activate();
}

void Rigidbody::AddForce(const glm::vec3& force) {
    force_ += force;
}

// Turned into world axes at the call, so rotating the object afterwards does not redirect it.
void Rigidbody::AddRelativeForce(const glm::vec3& force) {
    force_ += transform().rotation() * force;
}

void Rigidbody::AddTorque(const glm::vec3& torque) {
    torque_ += torque;
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque) {
    torque_ += transform().rotation() * torque;
}

// The lever arm starts at the centre of mass: (0, 10, 0) N applied 2 m along +X from it adds a
// torque of (0, 0, 20) N·m.
void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position) {
    force_ += force;
    torque_ += glm::cross(position - worldCenterOfMass(), force);
}

void Rigidbody::OnEnable() {
    world().GetOrAddSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_)
        physics_->RemoveBody(*this);
}

void Rigidbody::Register(TypeRegistry& r) {
    r.Component<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass, &physics_domains::Mass,
                  physics_domains::kMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag, &physics_domains::Drag,
                  physics_domains::kDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag,
                  &physics_domains::Drag, physics_domains::kDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("collisionGroup", &Rigidbody::collisionGroup, &Rigidbody::SetCollisionGroup)
        .Property("collidesWithSameGroup", &Rigidbody::collidesWithSameGroup,
                  &Rigidbody::SetCollidesWithSameGroup);
}

} // namespace engine
