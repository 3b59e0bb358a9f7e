// Helpers shared by the effect behaviour tests: a template built in code that counts its builds.
#pragma once

#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"

#include <functional>
#include <string>
#include <vector>

namespace game::test {

/// A one-object template named `name`; `setup` may add components to each new object.
class CodeTemplate : public engine::ObjectTemplate {
public:
    explicit CodeTemplate(std::string name) : name_(std::move(name)) {}

    std::function<void(engine::SceneObject&)> setup;
    /// Every object built so far, oldest first (handles: destroyed ones read empty).
    mutable std::vector<engine::ObjectRef> built;

    const std::string& name() const override { return name_; }
    engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent) const override {
        engine::SceneObject& o = world.CreateObject(name_, parent);
        if (setup)
            setup(o);
        built.emplace_back(&o);
        return &o;
    }
    /// A field value naming this template.
    engine::TemplateRef Ref() const { return engine::TemplateRef{this, name_}; }

private:
    std::string name_;
};

/// True when two vectors agree within `eps` per component.
inline bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)));
}

/// True when two rotations agree within `eps` (q and −q are the same turn).
inline bool Near(const glm::quat& a, const glm::quat& b, float eps = 1e-6f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

} // namespace game::test
