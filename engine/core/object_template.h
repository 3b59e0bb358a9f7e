// ObjectTemplate: something the world can instantiate (a template from a file, or code).
#pragma once

#include <string>

namespace engine {

class World;
class SceneObject;

/// A recipe for an object tree. World::Instantiate builds it inside a construction batch, so the
/// new objects' hooks run once the whole tree stands.
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    /// The template's name, for log lines.
    virtual const std::string& name() const = 0;
    /// Creates the tree under `parent` (null: as a root) and returns its root, or null on failure.
    virtual SceneObject* Build(World& world, SceneObject* parent) const = 0;
    /// True when Build logs its own reason for returning null (World::Instantiate then adds no
    /// line of its own).
    virtual bool ExplainsFailures() const { return false; }
};

} // namespace engine
