// Small scene builders shared by the physics tests.
#pragma once

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace physics_test {

/// Counts the collisions its object receives and keeps the last one.
class CollisionRecorder : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& c) override {
        ++count;
        last = c;
        otherNames.push_back(c.gameObject().name());
    }
    int count = 0;
    engine::Collision last;
    std::vector<std::string> otherNames;
};

/// A world with physics, a 20 × 1 × 20 m static floor whose top is at y = 0, and helpers.
struct PhysicsScene {
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>();
    engine::SceneObject& floor = MakeFloor();

    engine::SceneObject& MakeFloor() {
        engine::SceneObject& f = world.CreateObject("Floor");
        f.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        f.AddComponent<engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        return f;
    }
    /// A dynamic 1 m box of `mass` kg with its collider on the same object.
    engine::SceneObject& Box(const std::string& name, const glm::vec3& position,
                             float mass = 1.0f) {
        engine::SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(position);
        o.AddComponent<engine::Rigidbody>().SetMass(mass);
        o.AddComponent<engine::BoxCollider>();
        return o;
    }
    /// A static box collider of `size` at `position`.
    engine::SceneObject& StaticBox(const std::string& name, const glm::vec3& position,
                                   const glm::vec3& size = glm::vec3(1.0f)) {
        engine::SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(position);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    void Steps(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
};

} // namespace physics_test
