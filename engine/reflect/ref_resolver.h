// RefResolver: how field readers reach objects, templates and resources named in a file.
#pragma once

#include <memory>
#include <string_view>
#include <typeindex>

namespace engine {

class SceneObject;
class ObjectTemplate;
class Resource;

/// Supplied by the scene loader while it reads fields; every method may return null.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    /// The object at a path ("Canvas/HudPanel"; relative to the file's roots).
    virtual SceneObject* ResolveObject(std::string_view path) = 0;
    /// The template with this name.
    virtual const ObjectTemplate* ResolveTemplate(std::string_view name) = 0;
    /// The resource at this path, of this type.
    virtual std::shared_ptr<const Resource> ResolveResource(std::string_view path,
                                                            std::type_index type) = 0;
};

} // namespace engine
